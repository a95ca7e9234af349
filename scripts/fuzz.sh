#!/usr/bin/env bash
# A long fuzz run, and the check of what it kept:
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer flags...]
#   scripts/fuzz.sh --replay TARGET
# TARGET: pipeline_fuzz, text_fuzz or image_fuzz. SECONDS 0 runs until a flag
# such as -runs=10000000 stops it.
#
# The run builds a fuzz tree (clang), seeds a corpus kept in
# build-fuzz/corpus/TARGET so later runs go on where this one stopped, and
# prints the run's figures; a fault's input lands in build-fuzz/crashes/TARGET.
# With FUZZ_FAST=1 the tree is build-fuzz-fast, without AddressSanitizer and
# the fuzzer's comparison tracing, several times the executions a second
# (undefined behaviour and the library's bounds checks still trap).
#
# --replay runs every input of the corpus and of the crash folder once under
# AddressSanitizer and UndefinedBehaviorSanitizer, so that what a fast run
# explored is checked with the full sanitizers. It fails on any finding.
set -euo pipefail
usage() {
  echo "usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer flags...] | --replay TARGET" >&2
  exit 2
}
replay=0
if [ "${1:-}" = --replay ]; then
  replay=1
  shift
  [ $# -eq 1 ] || usage
else
  [ $# -ge 2 ] || usage
fi
target=$1
seconds=${2:-0}
shift $(($# < 2 ? $# : 2))
root=$(cd "$(dirname "$0")/.." && pwd)
store=${FUZZ_BUILD_DIR:-$root/build-fuzz}
build=$store
flavour=()
if [ "${FUZZ_FAST:-0}" = 1 ] && [ $replay = 0 ]; then
  build=$store-fast
  flavour=(-DLISTAVO_FUZZ_FAST=ON)
fi
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DLISTAVO_BUILD_FUZZ=ON "${flavour[@]}" \
  -DLISTAVO_BUILD_APP=OFF -DLISTAVO_BUILD_TESTS=OFF -DLISTAVO_BUILD_BENCH=OFF >/dev/null
seeder=make_fuzz_seeds
# Inputs up to the largest program file plus the option and name header.
limits=(-max_len=60700)
[ "$target" = text_fuzz ] && limits+=(-dict="$root/fuzz/text_fuzz.dict")
if [ "$target" = image_fuzz ]; then
  seeder=make_image_seeds
  limits=(-timeout=10)  # whole disk images: the seeds set the length
fi
cmake --build "$build" -j"${JOBS:-2}" --target "$target" "$seeder"
corpus=$store/corpus/$target
crashes=$store/crashes/$target
mkdir -p "$corpus" "$crashes"

if [ $replay = 1 ]; then
  # -runs=0 executes the given inputs once each and stops.
  found=$(mktemp -d)
  trap 'rm -rf "$found"' EXIT
  echo "replaying $(find "$corpus" "$crashes" -type f | wc -l) inputs of $target"
  "$build/fuzz/$target" -runs=0 -timeout=25 "${limits[@]}" -artifact_prefix="$found/" "$corpus" "$crashes"
  exit
fi

"$build/fuzz/$seeder" "$corpus"
exec "$build/fuzz/$target" -max_total_time="$seconds" "${limits[@]}" -print_final_stats=1 \
  -artifact_prefix="$crashes/" "$@" "$corpus"
