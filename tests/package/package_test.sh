#!/usr/bin/env bash
# Unpacks the two Debian packages, listavo-cli_<version>_amd64.deb and
# listavo_<version>_amd64.deb, into a scratch root and uses what they install:
# the converter, the window from its menu entry, the manual pages, the
# completion and the AppStream data.
# Usage: package_test.sh BUILD_DIR BUILT_LISTAVO_CLI VERSION
set -euo pipefail
build=$1 built_cli=$2 version=$3

cli_deb=$build/listavo-cli_${version}_amd64.deb
window_deb=$build/listavo_${version}_amd64.deb
for deb in "$cli_deb" "$window_deb"; do
  if [ ! -f "$deb" ]; then
    echo "no $deb: run scripts/package.sh to make it"
    exit 77
  fi
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Each package holds its own files, and the converter's holds nothing of the window.
check_files() {  # check_files DEB FILE...
  local deb=$1 listed
  shift
  listed=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||')
  for f; do
    grep -qxF "$f" <<<"$listed" || fail "$(basename "$deb") lacks /$f"
  done
}
check_files "$cli_deb" usr/bin/listavo-cli usr/share/man/man1/listavo-cli.1.gz \
  usr/share/doc/listavo-cli/copyright usr/share/doc/listavo-cli/changelog.gz \
  usr/share/bash-completion/completions/listavo-cli
check_files "$window_deb" usr/bin/listavo usr/share/applications/listavo.desktop \
  usr/share/icons/hicolor/scalable/apps/listavo.svg usr/share/mime/packages/listavo.xml \
  usr/share/metainfo/io.github.listavo.listavo.metainfo.xml usr/share/man/man1/listavo.1.gz \
  usr/share/doc/listavo/copyright usr/share/doc/listavo/changelog.gz
! dpkg-deb -c "$cli_deb" | grep -qE 'usr/bin/listavo$|applications|metainfo' || fail "the converter's package holds the window"
! dpkg-deb -c "$window_deb" | grep -q 'usr/bin/listavo-cli' || fail "the window's package holds the converter"

cli_depends=$(dpkg-deb -f "$cli_deb" Depends)
# The converter links its C++ runtime in: the C library is what the program asks for.
[[ $cli_depends == *libc6* ]] || fail "converter dependencies not computed from the program: '$cli_depends'"
[[ $cli_depends != *qt* && $cli_depends != *libgl* ]] || fail "the converter depends on the toolkit: '$cli_depends'"
window_depends=$(dpkg-deb -f "$window_deb" Depends)
[[ $window_depends == *"listavo-cli (= $version)"* && $window_depends == *libqt6widgets6* ]] ||
  fail "window dependencies: '$window_depends'"
[[ $(dpkg-deb -f "$window_deb" Recommends) == *xdg-utils* ]] || fail "the window does not recommend xdg-utils"

root=$scratch/root
dpkg-deb -x "$cli_deb" "$root"
dpkg-deb -x "$window_deb" "$root"

# 10 PRINT"HI" / 20 GOTO 10, loaded at $1001.
prg=$scratch/hi.prg
printf '\x01\x10\x0b\x10\x0a\x00\x99\x22\x48\x49\x22\x00\x13\x10\x14\x00\x89\x31\x30\x00\x00\x00' >"$prg"

echo "== converter"
cli=$root/usr/bin/listavo-cli
[[ $("$cli" --version) == *" $version" ]] || fail "--version does not say $version"
"$cli" "$prg" || fail "the installed converter refused a valid program"
[ -s "$scratch/hi.html" ] && [ -s "$scratch/C64_Pro_Mono-STYLE.woff" ] || fail "no page or font beside the program"
"$built_cli" --no-copy-font -o "$scratch/built.html" "$prg"
cmp "$scratch/hi.html" "$scratch/built.html" || fail "installed and built converters write different pages"

echo "== manual pages"
for page in listavo listavo-cli; do
  gz=$root/usr/share/man/man1/$page.1.gz
  warnings=$(zcat "$gz" | groff -ww -z -man 2>&1)
  [ -z "$warnings" ] || fail "$page.1: $warnings"
  text=$(MANWIDTH=80 man -l "$gz" 2>"$scratch/man.err")
  [ ! -s "$scratch/man.err" ] || fail "man -l $page.1: $(cat "$scratch/man.err")"
  [[ $text == *"EXIT STATUS"* && $text == *FILES* && $text == *EXAMPLES* ]] || fail "$page.1 lacks a section"
done
# Every option the converter knows is in its manual page.
manual=$(MANWIDTH=200 man -l "$root/usr/share/man/man1/listavo-cli.1.gz" 2>/dev/null)
for opt in $("$cli" --help | sed 's/--\[no-\]/--/g' | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  [[ $manual == *"$opt"* ]] || fail "listavo-cli.1 does not document $opt"
done

echo "== bash completion"
complete_words() {  # completion for the command line "listavo-cli $1 <$2>"
  (cd "$scratch" && PATH="$root/usr/bin:$PATH" bash -c '
    source "$1"
    COMP_WORDS=(listavo-cli $2 "$3"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _listavo_cli; printf "%s\n" "${COMPREPLY[@]}" | sort' _ \
    "$root/usr/share/bash-completion/completions/listavo-cli" "$1" "$2")
}
touch "$scratch/notes.txt"
[ "$(complete_words "" --no-syn)" = --no-syntax-highlighting ] || fail "options do not complete"
[ "$(complete_words "" --outp)" = --output ] || fail "--output does not complete"
[ "$(complete_words "" h)" = hi.prg ] || fail "programs do not complete: $(complete_words "" h)"
[ -z "$(complete_words "" no)" ] || fail "a file that is no program is offered"
[ "$(complete_words "-o" no)" = notes.txt ] || fail "any file completes after -o"

echo "== AppStream data and menu entry"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.listavo.listavo.metainfo.xml" ||
    fail "AppStream data invalid"
fi
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/listavo.desktop")
read -ra command <<<"${exec_line//%f/$prg}"
# The window has no way to end itself: it counts as started when it is still
# running, without having complained, when the timeout ends it.
mkdir -p "$scratch/home"
status=0
(cd "$scratch" && HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" \
   PATH="$root/usr/bin:$PATH" QT_QPA_PLATFORM=offscreen \
   timeout 5 "${command[@]}") >"$scratch/window.out" 2>&1 || status=$?
[ "$status" -eq 124 ] || fail "the window from '$exec_line' ended by itself (status $status): $(cat "$scratch/window.out")"
! grep -qiE 'error|cannot|could not' "$scratch/window.out" || fail "the window complained: $(cat "$scratch/window.out")"

echo "package test passed"
