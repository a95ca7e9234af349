#!/usr/bin/env bash
# The command line at scale, and one conversion beside a reference lister:
#   bench/cli_speed.sh BUILD [PETCAT]
# BUILD is a build tree with listavo-cli and make_cli_inputs; PETCAT, when
# given, lists the same 60 KB program to a file for comparison with the page
# and with --text. Prints seconds:
# wall clock, and CPU time (user + system) in brackets.
set -euo pipefail
build=$(cd "$1" && pwd)
petcat=${2:-}
cli=$build/cli/listavo-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_cli_inputs" "$work"
cd "$work"

# Each figure is the best of several runs, as "wall-clock s (CPU s)": the
# machine is shared, the fastest run is the least disturbed, and the CPU time
# shows what a quiet machine takes.
declare -A wall cpu
# Runs the command once and keeps its times under NAME when they are the best yet.
keep_best() {
  local name=$1 TIMEFORMAT='%R %U %S' t real user sys
  shift
  t=$( { time "$@" >/dev/null 2>&1; } 2>&1 ) || true
  read -r real user sys <<<"$t"
  if [ -z "${wall[$name]:-}" ] || awk "BEGIN { exit !($real < ${wall[$name]}) }"; then
    wall[$name]=$real
    cpu[$name]=$(awk "BEGIN { printf \"%.3f\", $user + $sys }")
  fi
}
shown() { echo "${wall[$1]} (${cpu[$1]})"; }

fresh() { rm -rf "$work/out"; "$@"; }
for _ in 1 2 3; do
  keep_best many fresh "$cli" -o out many/*.prg
  keep_best crowded fresh "$cli" -o out crowded.d64
  keep_best samename fresh "$cli" --no-copy-font -o out samename/*/disk.p00
  keep_best distinct fresh "$cli" --no-copy-font -o out distinct/*.p00
done
echo "1,000 programs in one call:         $(shown many) s"
echo "5,448-entry D64:                    $(shown crowded) s"
echo "2,000 images named disk.p00:        $(shown samename) s"
echo "2,000 images named apart:           $(shown distinct) s"

# One conversion, repeated so that process start counts as it does for users.
# The commands take turns, round after round, so that a busy spell of the
# shared machine falls on all of them alike.
runs=50
loop() { for ((i = 0; i < runs; ++i)); do "$@"; done; }
# Each round's pages get names of their own, so that every one of them is new.
page_new() { "$cli" -o "new${round}_$i.html" big.prg; }
page_again() { "$cli" big.prg; }
# The plain-text listing, petcat's own kind of output, to a new file each time.
text_new() { "$cli" --text -o "new${round}_$i.txt" big.prg; }
petcat_list() { "$petcat" -3 -o big.txt -- big.prg; }
"$cli" big.prg  # the page to replace
names=(page_new page_again text_new)
[ -n "$petcat" ] && names+=(petcat_list)
for round in 1 2 3 4 5; do
  for name in "${names[@]}"; do keep_best "$name" loop "$name"; done
done
echo "60 KB program, new page, x$runs:      $(shown page_new) s"
echo "60 KB program, page replaced, x$runs: $(shown page_again) s"
echo "60 KB program, --text, x$runs:        $(shown text_new) s"
if [ -n "$petcat" ]; then
  echo "petcat -3 listing it, x$runs:         $(shown petcat_list) s"
  awk -v w="${wall[page_new]}" -v c="${cpu[page_new]}" -v pw="${wall[petcat_list]}" -v pc="${cpu[petcat_list]}" \
    'BEGIN { printf "new page against petcat:            %.2fx wall clock, %.2fx CPU\n", w / pw, c / pc }'
  awk -v w="${wall[text_new]}" -v c="${cpu[text_new]}" -v pw="${wall[petcat_list]}" -v pc="${cpu[petcat_list]}" \
    'BEGIN { printf "--text against petcat:              %.2fx wall clock, %.2fx CPU\n", w / pw, c / pc }'
fi
