#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. The sanitizer
# builds run first; the last lines printed are CTest's summary of the full suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

# The core under AddressSanitizer and UndefinedBehaviorSanitizer.
bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DSCOVADOC_SANITIZE=ON -DSCOVADOC_GUI=OFF \
  -DSCOVADOC_BENCH=OFF -DSCOVADOC_WERROR=ON
ctest --test-dir build-asan --output-on-failure -j2 -LE gui

# The search session's tests under ThreadSanitizer.
bash scripts/build.sh build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCOVADOC_TSAN=ON -DSCOVADOC_GUI=OFF \
  -DSCOVADOC_BENCH=OFF -DSCOVADOC_WERROR=ON
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --test-dir build-tsan --output-on-failure -j2 -L search

# Everything, warnings as errors.
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCOVADOC_GUI=ON -DSCOVADOC_BENCH=ON -DSCOVADOC_WERROR=ON
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j2
