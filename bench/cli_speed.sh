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
# The commands take turns, round after round, so that a busy spell of the
# shared machine falls on all of them alike; each keeps its best round.
runs=50
loop() { for ((i = 0; i < runs; ++i)); do "$@"; done; }
# Each round's pages get names of their own, so that every one of them is new.
page_new() { "$cli" -o "new${round}_$i.html" big.prg; }
page_again() { "$cli" big.prg; }
petcat_list() { "$petcat" -3 -o big.txt -- big.prg; }
"$cli" big.prg  # the page to replace
names=(page_new page_again)
[ -n "$petcat" ] && names+=(petcat_list)
declare -A wall cpu
for round in 1 2 3 4 5; do
  for name in "${names[@]}"; do
    TIMEFORMAT='%R %U %S'
    t=$( { time loop "$name" >/dev/null 2>&1; } 2>&1 ) || true
    read -r real user sys <<<"$t"
    if [ -z "${wall[$name]:-}" ] || awk "BEGIN { exit !($real < ${wall[$name]}) }"; then
      wall[$name]=$real
      cpu[$name]=$(awk "BEGIN { printf \"%.3f\", $user + $sys }")
    fi
  done
done
echo "60 KB program, new page, x$runs:      ${wall[page_new]} (${cpu[page_new]}) s"
echo "60 KB program, page replaced, x$runs: ${wall[page_again]} (${cpu[page_again]}) s"
if [ -n "$petcat" ]; then
  echo "petcat -3 listing it, x$runs:         ${wall[petcat_list]} (${cpu[petcat_list]}) s"
  awk -v w="${wall[page_new]}" -v c="${cpu[page_new]}" -v pw="${wall[petcat_list]}" -v pc="${cpu[petcat_list]}" \
    'BEGIN { printf "new page against petcat:            %.2fx wall clock, %.2fx CPU\n", w / pw, c / pc }'
fi
