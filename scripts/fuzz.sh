#!/usr/bin/env bash
# A long fuzz run: scripts/fuzz.sh TARGET SECONDS [extra libFuzzer flags...]
# Builds the fuzz tree (clang, sanitizers), seeds a corpus kept in
# build-fuzz/corpus/TARGET so later runs go on where this one stopped, and
# prints the run's figures. Crashes land in build-fuzz/crashes/TARGET.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer flags...]" >&2
  exit 2
fi
target=$1 seconds=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DLISTAVO_BUILD_FUZZ=ON \
  -DLISTAVO_BUILD_APP=OFF -DLISTAVO_BUILD_TESTS=OFF -DLISTAVO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"${JOBS:-2}" --target "$target" make_fuzz_seeds
corpus=$build/corpus/$target
crashes=$build/crashes/$target
mkdir -p "$corpus" "$crashes"
"$build/fuzz/make_fuzz_seeds" "$corpus"
# Inputs up to the largest program file plus the option and name header.
exec "$build/fuzz/$target" -max_total_time="$seconds" -max_len=60700 -print_final_stats=1 \
  -artifact_prefix="$crashes/" "$@" "$corpus"
