#!/usr/bin/env bash
# Cross-builds the converter and the core and command-line tests for 64-bit
# Windows with Debian's mingw-w64 into build-win/ (or $WIN_BUILD_DIR): one
# self-contained build-win/cli/listavo-cli.exe. Then, when wine can start, runs
# the tests under wine and checks that the Windows converter writes the same
# pages as the Linux one, byte for byte. Say SKIP_WINE=1 to build only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
win=${WIN_BUILD_DIR:-$root/build-win}
host=$win/host
jobs=${JOBS:-$(nproc)}

echo "== native tokenizer (the build runs it on this machine)"
cmake -S "$root" -B "$host" -DCMAKE_BUILD_TYPE=Release -DLISTAVO_BUILD_APP=OFF \
  -DLISTAVO_BUILD_TESTS=OFF -DLISTAVO_BUILD_BENCH=OFF >/dev/null
cmake --build "$host" -j"$jobs" --target listavo-tokenize listavo-cli

echo "== cross build"
cmake -S "$root" -B "$win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DLISTAVO_BUILD_APP=OFF -DLISTAVO_BUILD_BENCH=OFF \
  -DLISTAVO_HOST_TOKENIZE="$host/tools/tokenize/listavo-tokenize" "$@" >/dev/null
cmake --build "$win" -j"$jobs" --target listavo-cli core_tests cli_tests window_tests
exe=$win/cli/listavo-cli.exe
file "$exe" 2>/dev/null || true
if x86_64-w64-mingw32-objdump -p "$exe" | grep -qiE 'DLL Name: (libstdc|libgcc|libwinpthread)'; then
  echo "listavo-cli.exe needs MinGW runtime DLLs: the static link failed" >&2
  exit 1
fi

[ "${SKIP_WINE:-0}" = 1 ] && { echo "wine: skipped (SKIP_WINE=1)"; exit 0; }
"$root/tests/windows/run_under_wine.sh" "$win" "$host/cli/listavo-cli"
