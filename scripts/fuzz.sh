#!/usr/bin/env bash
# A long fuzz run: scripts/fuzz.sh TARGET SECONDS [extra libFuzzer flags...]
# TARGET: pipeline_fuzz, text_fuzz or image_fuzz.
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
seeder=make_fuzz_seeds
# Inputs up to the largest program file plus the option and name header.
limits=(-max_len=60700)
[ "$target" = text_fuzz ] && limits+=(-dict="$root/fuzz/text_fuzz.dict")
if [ "$target" = image_fuzz ]; then
  seeder=make_image_seeds
  limits=(-timeout=10)  # whole disk images: the seeds set the length
fi
cmake --build "$build" -j"${JOBS:-2}" --target "$target" "$seeder"
corpus=$build/corpus/$target
crashes=$build/crashes/$target
mkdir -p "$corpus" "$crashes"
"$build/fuzz/$seeder" "$corpus"
exec "$build/fuzz/$target" -max_total_time="$seconds" "${limits[@]}" -print_final_stats=1 \
  -artifact_prefix="$crashes/" "$@" "$corpus"
