#!/usr/bin/env bash
# Builds the Debian package into build/ (or $BUILD_DIR) as
# listavo_<version>_amd64.deb, checks it with lintian (errors fail, the rest is
# listed) and runs the package test on it: unpacked into a scratch root, the
# installed converter converts and the installed window starts from its menu
# entry.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/listavo_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/listavo_*_amd64.deb)
echo "package: $deb ($(du -k "$deb" | cut -f1) KiB)"

if command -v lintian >/dev/null; then
  lintian --fail-on error --display-info "$deb"
else
  echo "lintian is not installed: the package is not checked" >&2
fi

ctest --test-dir "$build" -L package --output-on-failure
