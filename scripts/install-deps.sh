#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Scovadoc need.
# Only what is missing is installed; safe to run again.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  # libraries of the core
  zlib1g-dev libexpat1-dev libinih-dev libcli11-dev libcurl4-openssl-dev
  # the window
  qt6-base-dev libgl-dev fonts-dejavu-core
  qt6-svg-dev  # the program's pictures are SVG
  # the PDF converter
  poppler-utils
  xdg-utils  # xdg-open: a document opened with its associated program
  # tests, fuzzing and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  python3 python3-aiosmtpd desktop-file-utils xvfb xauth
  openssl python3-gi gir1.2-glib-2.0
  ripgrep ugrep unzip zip
  time  # /usr/bin/time -v: peak memory in the benchmarks
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
