#!/usr/bin/env bash
# The command line at scale, and one conversion beside a reference lister:
#   bench/cli_speed.sh BUILD [PETCAT]
# BUILD is a build tree with listavo-cli and make_cli_inputs; PETCAT, when
# given, lists the same 60 KB program to a file for comparison. Prints seconds.
set -euo pipefail
build=$(cd "$1" && pwd)
petcat=${2:-}
cli=$build/cli/listavo-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_cli_inputs" "$work"
cd "$work"

now() { date +%s.%N; }
seconds() { echo "$1 $2" | awk '{ printf "%.3f", $2 - $1 }'; }

# Best of three: the machine is shared, and the fastest run is the least disturbed.
best() {
  local best=""
  for _ in 1 2 3; do
    "$@" >/dev/null 2>&1 || true
    local s e
    s=$(now); "$@" >/dev/null 2>&1 || true; e=$(now)
    local t; t=$(seconds "$s" "$e")
    if [ -z "$best" ] || awk "BEGIN { exit !($t < $best) }"; then best=$t; fi
  done
  echo "$best"
}

fresh() { rm -rf "$work/out"; "$@"; }
echo "1,000 programs in one call:      $(best fresh "$cli" -o out many/*.prg) s"
echo "5,448-entry D64:                 $(best fresh "$cli" -o out crowded.d64) s"

# One conversion, repeated so that process start counts as it does for users.
runs=50
loop() { for ((i = 0; i < runs; ++i)); do "$@"; done; }
page_new() { rm -f big.html; "$cli" big.prg; }
page_again() { "$cli" big.prg; }
echo "60 KB program, new page, x$runs:      $(best loop page_new) s"
echo "60 KB program, page replaced, x$runs: $(best loop page_again) s"
if [ -n "$petcat" ]; then
  petcat_list() { "$petcat" -3 -o big.txt -- big.prg; }
  echo "petcat -3 listing it, x$runs:         $(best loop petcat_list) s"
fi
