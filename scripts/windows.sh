#!/usr/bin/env bash
# Cross-builds the converter, the native window and their tests for 64-bit
# Windows with Debian's mingw-w64 into build-win/ (or $WIN_BUILD_DIR): the
# self-contained build-win/cli/listavo-cli.exe and build-win/win32/listavo.exe,
# build-win/listavo-<version>-win64.zip with both, a README for Windows users
# and the licence texts, and the installer build-win/listavo-<version>-x64.msi
# (its tables checked). Then, when wine can start, runs the tests under wine
# (the window's on a virtual X screen), checks that the Windows converter
# writes the same pages as the Linux one, byte for byte, and installs, opens
# a program through its file type, upgrades and removes the MSI. Say
# SKIP_WINE=1 to build only.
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
cmake --build "$win" -j"$jobs" --target listavo-cli listavo-win32 core_tests cli_tests window_tests win32_window_tests win32_window_bench
exe=$win/cli/listavo-cli.exe
window_exe=$win/win32/listavo.exe
# Only DLLs that every Windows has: nothing of MinGW's runtime beside the exe.
stock='^(kernel32|user32|gdi32|comctl32|comdlg32|shell32|ole32|msvcrt|advapi32)\.dll$'
for e in "$exe" "$window_exe"; do
  file "$e" 2>/dev/null || true
  extra=$(x86_64-w64-mingw32-objdump -p "$e" | awk '/DLL Name:/ {print tolower($3)}' | grep -vE "$stock" || true)
  if [ -n "$extra" ]; then
    echo "${e##*/} needs DLLs beyond a stock Windows's: $extra" >&2
    exit 1
  fi
done

echo "== zip for Windows users"
# The exe, a README in Windows line ends, and the licences of everything linked
# into it: ours, the font's, and the runtime's that the static link brings in.
version=$("$host/cli/listavo-cli" --version | awk '{print $NF}')
zip_path=$win/listavo-$version-win64.zip
stage=$win/zip/listavo-$version-win64
rm -rf "$win/zip" "$zip_path"
mkdir -p "$stage/licences"
cp "$exe" "$window_exe" "$stage/"
licences=(
  "$root/LICENSE:LICENSE.txt"
  "$root/resources/font/OFL.txt:licences/OFL.txt"
  "/usr/share/doc/mingw-w64-x86-64-dev/copyright:licences/mingw-w64.txt"
  "/usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright:licences/gcc-runtime.txt"
)
for pair in "$root/packaging/windows/README.txt:README.txt" "${licences[@]}"; do
  from=${pair%%:*} to=${pair#*:}
  [ -s "$from" ] || { echo "missing $from for the zip" >&2; exit 1; }
  sed 's/\r*$/\r/' "$from" >"$stage/$to"
done
(cd "$win/zip" && zip -qrX "$zip_path" "listavo-$version-win64")
listed=$(unzip -Z1 "$zip_path")
for f in listavo-cli.exe listavo.exe README.txt LICENSE.txt licences/OFL.txt licences/mingw-w64.txt licences/gcc-runtime.txt; do
  grep -qxF "listavo-$version-win64/$f" <<<"$listed" || { echo "the zip lacks $f" >&2; exit 1; }
done
grep -q "winpthreads" "$stage/licences/mingw-w64.txt" && grep -q "GCC RUNTIME LIBRARY EXCEPTION" "$stage/licences/gcc-runtime.txt" ||
  { echo "the runtime licences in the zip are not the expected texts" >&2; exit 1; }
for e in "$exe" "$window_exe"; do
  unzip -p "$zip_path" "listavo-$version-win64/${e##*/}" | cmp -s - "$e" ||
    { echo "${e##*/} in the zip differs from the build" >&2; exit 1; }
done
echo "zip: $zip_path ($(du -k "$zip_path" | cut -f1) KiB)"

echo "== MSI for Windows users"
# The zip's files plus the marker that sends an installed copy's settings to
# %APPDATA%\Listavo (window/settings_location.h).
msi_path=$win/listavo-$version-x64.msi
msi_stage=$win/msi/stage
rm -rf "$win/msi" "$msi_path"
mkdir -p "$win/msi"
cp -r "$stage" "$msi_stage"
printf 'Installed by the Listavo installer: settings are kept in %%APPDATA%%\\Listavo.\r\n' >"$msi_stage/listavo.installed"
"$root/packaging/windows/msi.sh" "$msi_stage" "$version" "$win/win32/listavo.ico" "$msi_path"
"$root/tests/windows/check_msi.sh" "$msi_path" "$version"
"$root/tests/windows/check_winget.sh" "$msi_path"
echo "MSI: $msi_path ($(du -k "$msi_path" | cut -f1) KiB)"

[ "${SKIP_WINE:-0}" = 1 ] && { echo "wine: skipped (SKIP_WINE=1)"; exit 0; }
status=0
"$root/tests/windows/run_under_wine.sh" "$win" "$host/cli/listavo-cli" || status=1
"$root/tests/windows/install_under_wine.sh" "$win" "$msi_path" || status=1
exit "$status"
