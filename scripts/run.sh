#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# The window is not there yet: the command-line tool is the program for now.
# Without arguments it shows its help; otherwise: TEXT DIRECTORIES [options].
if [ $# -eq 0 ]; then
  exec build/cli/scovadoc-cli --help
fi
exec build/cli/scovadoc-cli "$@"
