#!/usr/bin/env bash
# Runs the cross-built core, command-line, window-behaviour and native-window
# tests under wine, then converts the same programs with listavo-cli.exe and with the
# Linux converter and requires the same bytes: pages (two option sets),
# standard output, the listing, messages and exit status, with a non-ASCII
# file name among them.
# When wine cannot start it says so and succeeds: there is nothing to judge.
# Usage: run_under_wine.sh WIN_BUILD_DIR LINUX_LISTAVO_CLI [CORPUS_DIR]
set -euo pipefail
win=$(cd "$1" && pwd)
linux_cli=$(realpath "$2")
corpus=${3:-${LISTAVO_CORPUS_DIR:-$(cd "$(dirname "$0")/../.." && pwd)/../shared/corpus}}

if ! command -v wine >/dev/null; then
  echo "wine is not installed: the Windows tests were not run"
  exit 0
fi
# A prefix of our own, without prompts to install .NET or a browser engine.
export WINEPREFIX=$win/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine turns the Unix arguments into Windows ones through the locale.
export LC_ALL=C.UTF-8
echo "== starting wine (the first start prepares $WINEPREFIX and takes a while)"
if ! timeout 600 wineboot -i >"$win/wineboot.log" 2>&1; then
  echo "wine cannot start here (see $win/wineboot.log): the Windows tests were not run"
  exit 0
fi

exe=$win/cli/listavo-cli.exe
LISTAVO_CLI=$(winepath -w "$exe")
export LISTAVO_CLI
status=0
echo "== core tests under wine"
wine "$win/tests/core/core_tests.exe" --gtest_brief=1 || status=1
echo "== command-line tests under wine"
wine "$win/tests/cli/cli_tests.exe" --gtest_brief=1 || status=1
echo "== window behaviour tests under wine"
wine "$win/tests/window/window_tests.exe" --gtest_brief=1 || status=1
echo "== the native window under wine"
# Its own X server, so that no desktop's window shows up and none is needed.
# Wine's server keeps the display it was started with: each run on a new X
# server waits until the last one's wine server has gone.
on_x() { wineserver -w; xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; local s=$?; wineserver -w; return $s; }
if command -v xvfb-run >/dev/null; then
  on_x wine "$win/tests/win32/win32_window_tests.exe" --gtest_brief=1 || status=1
  echo "== the native window's speed under wine (indicative; an option change is meant to take under 16 ms of CPU)"
  # The largest program a file may hold, and the largest real one beside it.
  largest=$(find "$corpus" -name '*.prg' -printf '%s\t%p\n' 2>/dev/null | sort -n | tail -1 | cut -f2 || true)
  on_x wine "$win/tests/win32/win32_window_bench.exe" ${largest:+"$(winepath -w "$largest")"} ||
    echo "the benchmark did not finish"
else
  echo "xvfb-run is not installed: the native window's tests were not run"
fi

echo "== pages of listavo-cli.exe against the Linux converter"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/in"
cp "$win/resources/helloworld.prg" "$work/in/"
cp "$win/resources/helloworld.prg" "$work/in/Grüße Ω.prg"
printf '\x01\x10\x01\x00' >"$work/in/broken.prg"
if [ -d "$corpus" ]; then
  while IFS= read -r -d '' p; do
    rel=${p#"$corpus"/}
    cp "$p" "$work/in/${rel//\//_}"
  done < <(find "$corpus" -name '*.prg' -print0)
else
  echo "no corpus at $corpus: comparing the sample programs only"
fi
echo "$(find "$work/in" -name '*.prg' | wc -l) programs"

# Each converter works in its own copy of in/, with the same arguments, so
# that paths in messages and the folders it writes are spelled alike.
cp -r "$work/in" "$work/in.copy"
mkdir "$work/linux" "$work/win"
mv "$work/in" "$work/linux/in"
mv "$work/in.copy" "$work/win/in"

compare() {  # compare NAME ARGS...
  local name=$1 linux_status=0 win_status=0
  shift
  (cd "$work/linux" && "$linux_cli" "$@" >"$name.out" 2>"$name.err") || linux_status=$?
  (cd "$work/win" && wine "$exe" "$@" >"$name.out" 2>"$name.err") || win_status=$?
  if [ "$linux_status" != "$win_status" ]; then
    echo "FAIL $name: exit status $linux_status on Linux, $win_status under wine" >&2
    return 1
  fi
  if ! diff -r "$work/linux" "$work/win" >/dev/null; then
    echo "FAIL $name: the converters wrote different bytes:" >&2
    diff -rq "$work/linux" "$work/win" | head >&2
    return 1
  fi
  echo "same bytes: $name (exit status $linux_status, $(find "$work/win" -type f | wc -l) files)"
}
# A program name that only UTF-16 can carry to the Windows file API.
compare page-to-stdout -o - "in/Grüße Ω.prg" || status=1
compare listing --listing "in/Grüße Ω.prg" || status=1
programs=()
for p in "$work/linux/in/"*.prg; do programs+=("in/${p##*/}"); done
compare pages-defaults -o pages "${programs[@]}" || status=1
compare pages-options --lower-case --no-links --no-format --no-indented --line-spacing --no-double-size \
  --no-line-break --no-syntax-highlighting -o pages-options "${programs[@]}" || status=1
compare page-beside-program "in/Grüße Ω.prg" || status=1
[ -f "$work/win/in/Grüße Ω.html" ] || { echo "FAIL: no page beside the non-ASCII program" >&2; status=1; }

echo "== Windows spellings of paths"
# Drive letter and backslashes in the program's path and in -o: the page lands
# where the Windows path rules put it, with the title from the file name.
mkdir "$work/win/drive"
program=$(winepath -w "$work/win/in/Grüße Ω.prg")
folder=$(winepath -w "$work/win/drive")
(cd "$work/win" && wine "$exe" --no-copy-font -o "$folder\\" "$program" && wine "$exe" "$program") ||
  { echo "FAIL: Windows paths refused" >&2; status=1; }
if cmp "$work/win/drive/Grüße Ω.html" "$work/linux/pages/Grüße Ω.html" &&
   [ -f "$work/win/in/C64_Pro_Mono-STYLE.woff" ]; then
  echo "same bytes through $folder\ and $program"
else
  echo "FAIL: pages under Windows paths differ or are missing" >&2
  status=1
fi

exit "$status"
