#!/usr/bin/env bash
# Builds the Debian packages into build-deb/ (or $BUILD_DIR):
# listavo-cli_<version>_amd64.deb (the converter, no toolkit) and
# listavo_<version>_amd64.deb (the window, which depends on it). The programs
# are compiled with the hardening flags dpkg-buildflags gives (stack
# protector, fortified calls, full RELRO with immediate binding), in a tree of
# their own so the development build keeps its flags. Then checks the binaries
# with hardening-check and the packages with lintian (errors fail, the rest is
# listed), and runs the package test on them: unpacked into a scratch root, the
# installed converter converts and the installed window starts from its menu
# entry.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-deb}
jobs=${JOBS:-$(nproc)}

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
# Only what the packages hold is built: installing skips the tests and benchmarks.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLISTAVO_BUILD_BENCH=OFF -DLISTAVO_STATIC_CLI=OFF \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" "$@" >/dev/null
targets=(listavo-cli package_files)
grep -q '^LISTAVO_BUILD_APP:BOOL=ON' "$build/CMakeCache.txt" && targets+=(listavo)
cmake --build "$build" -j"$jobs" --target "${targets[@]}"
rm -f "$build"/listavo*_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
for deb in "$build"/listavo*_*_amd64.deb; do
  echo "package: $deb ($(du -k "$deb" | cut -f1) KiB, installed $(dpkg-deb -f "$deb" Installed-Size) KiB)"
done

# Every compiler call got the fortify define. hardening-check can't see that
# when the compiler proved every call's size safe or couldn't know it (then
# nothing is left to fortify), so its fortify check is replaced by this one.
# Control-flow protection is not among Debian 12's dpkg-buildflags.
if grep -q '"command"' "$build/compile_commands.json" &&
   grep '"command"' "$build/compile_commands.json" | grep -v -- '-D_FORTIFY_SOURCE=2' | grep -qE '/(core|cli|app)/'; then
  echo "a compiler call of the programs lacks -D_FORTIFY_SOURCE=2" >&2
  exit 1
fi
if command -v hardening-check >/dev/null; then
  for program in "$build/cli/listavo-cli" "$build/app/listavo"; do
    if [ -f "$program" ]; then hardening-check --nofortify --nocfprotection "$program"; fi
  done
else
  echo "hardening-check (devscripts) is not installed: the hardening is not checked" >&2
fi

if command -v lintian >/dev/null; then
  lintian --fail-on error --display-info "$build"/listavo*_*_amd64.deb
else
  echo "lintian is not installed: the packages are not checked" >&2
fi

ctest --test-dir "$build" -L package --output-on-failure
