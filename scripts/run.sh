#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCOVADOC_GUI=ON >/dev/null
# The window needs a desktop; without one, say what to use instead.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No desktop here: start the window with 'xvfb-run build/app/scovadoc', or search from the" >&2
  echo "terminal with 'build/cli/scovadoc-cli TEXT DIRECTORIES' (see 'build/cli/scovadoc-cli --help')." >&2
  exit 1
fi
exec build/app/scovadoc "$@"
