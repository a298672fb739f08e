#!/usr/bin/env bash
# Takes the pictures of the window shown in the README, under Xvfb.
# Usage: docs/make-screenshots.sh [BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
ninja -C "$build" window_screenshots
docs=$(mktemp -d)
trap 'rm -rf "$docs"' EXIT
cp tests/fixtures/odf/*.od? tests/fixtures/text/*.txt "$docs"/
xvfb-run -a -s "-screen 0 1280x900x24" "$build/docs/window_screenshots" docs "$docs"
ls -l docs/*.png
