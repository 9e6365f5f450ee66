#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, only when missing.
set -euo pipefail
packages=(
  # the core and its tests
  g++ cmake ninja-build googletest libgtest-dev libgmock-dev libxml2-utils xsltproc
  # the benchmarks (scripts/bench.sh; the desktop ones find the engine's
  # processes with pgrep)
  libbenchmark-dev procps
  # the desktop program: Qt 6 Widgets and WebEngine, fonts with the metrics of
  # the ones courses were laid out in, and a virtual display for its tests
  qt6-base-dev qt6-webengine-dev qt6-webchannel-dev libqt6webenginecore6-bin
  fonts-liberation fonts-dejavu-core xvfb xauth
  # its tests under real window managers, with real input and X queries
  openbox metacity x11-utils xdotool libxcb1-dev
  # the report's test renders its pages in a browser and reads its CSV back
  chromium python3
  # the Debian package (scripts/package.sh: the icon's PNG sizes, Debian's
  # packing tools) and its test (scripts/test-package.sh: the package's
  # checkers, screenshots, a watch on the files the installed player opens,
  # a read-only bind mount)
  dpkg-dev librsvg2-bin lintian appstream desktop-file-utils shared-mime-info man-db
  imagemagick inotify-tools util-linux mount
  # the Windows build (preset "mingw", docs/windows.md): the cross compiler
  # with POSIX threads, and wine's 64-bit half, which runs the programs and
  # their tests without the 32-bit one (no i386 packages needed)
  g++-mingw-w64-x86-64-posix wine64
  "$@")
# Node.js and npm install the Flash emulator the player ships
# (scripts/install-flash.sh); a Node.js from elsewhere that brings npm serves.
command -v npm > /dev/null || packages+=(nodejs npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
"$(dirname "$0")/install-flash.sh"
