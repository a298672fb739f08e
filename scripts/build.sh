#!/usr/bin/env bash
# Configures and builds one build folder. Usage: scripts/build.sh DIR [cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
shift
cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
# Two jobs: the machines have two cores and the Qt units are heavy.
ninja -C "$dir" -j "${SCOVADOC_JOBS:-2}"
