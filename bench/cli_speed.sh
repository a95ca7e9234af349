#!/usr/bin/env bash
# The command line at scale, and one conversion beside a reference lister:
#   bench/cli_speed.sh BUILD [PETCAT]
# BUILD is a build tree with listavo-cli and make_cli_inputs; PETCAT, when
# given, lists the same 60 KB program to a file for comparison. Prints seconds:
# wall clock, and CPU time (user + system) in brackets.
set -euo pipefail
build=$(cd "$1" && pwd)
petcat=${2:-}
cli=$build/cli/listavo-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_cli_inputs" "$work"
cd "$work"

# Best of three, as "wall-clock s (CPU s)": the machine is shared, the fastest
# run is the least disturbed, and the CPU time shows what a quiet machine takes.
best() {
  local best="" cpu="" TIMEFORMAT='%R %U %S' t
  for _ in 1 2 3; do
    t=$( { time "$@" >/dev/null 2>&1; } 2>&1 ) || true
    read -r real user sys <<<"$t"
    if [ -z "$best" ] || awk "BEGIN { exit !($real < $best) }"; then
      best=$real
      cpu=$(awk "BEGIN { printf \"%.3f\", $user + $sys }")
    fi
  done
  echo "$best ($cpu)"
}

fresh() { rm -rf "$work/out"; "$@"; }
echo "1,000 programs in one call:         $(best fresh "$cli" -o out many/*.prg) s"
echo "5,448-entry D64:                    $(best fresh "$cli" -o out crowded.d64) s"

# One conversion, repeated so that process start counts as it does for users.
runs=50
loop() { for ((i = 0; i < runs; ++i)); do "$@"; done; }
n=0
page_new() { n=$((n + 1)); "$cli" -o "new$n.html" big.prg; }
page_again() { "$cli" big.prg; }
echo "60 KB program, new page, x$runs:      $(best loop page_new) s"
echo "60 KB program, page replaced, x$runs: $(best loop page_again) s"
if [ -n "$petcat" ]; then
  petcat_list() { "$petcat" -3 -o big.txt -- big.prg; }
  echo "petcat -3 listing it, x$runs:         $(best loop petcat_list) s"
fi
