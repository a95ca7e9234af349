#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (as root, idempotent).
set -euo pipefail

packages=(
  cmake make g++ clang libfuzzer-14-dev libclang-rt-14-dev pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev zlib1g-dev
  python3 python3-fonttools
  # Only for the test that checks the glyph source against the font its shapes come from.
  fonts-sixtyfour
  chromium xvfb xauth unzip
  dpkg-dev fakeroot file lintian devscripts appstream groff man-db
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest wine wine64
  # The Windows installer: built with wixl, read back with msitools; xwininfo
  # finds the window that opening a program through its file type brings up.
  wixl msitools x11-utils
  emscripten
  cc1541 cbmconvert
)
# The web version's tests install puppeteer-core with npm. A Node.js from
# elsewhere brings its own npm, which Debian's npm package would conflict with.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
