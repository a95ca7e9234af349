#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit, CLI, font,
# page and window tests; the core tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer; a bounded fuzz run; a short benchmark report.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen

echo "== build"
"$root/scripts/build.sh"

echo "== core and command line under sanitizers"
san="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DLISTAVO_BUILD_APP=OFF -DLISTAVO_BUILD_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS=$san" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null
cmake --build "$root/build-asan" -j"$(nproc)" --target core_tests cli_tests listavo-cli
ctest --test-dir "$root/build-asan" -L 'core|cli' --output-on-failure -j2

echo "== fuzzing"
cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DLISTAVO_BUILD_FUZZ=ON \
  -DLISTAVO_BUILD_APP=OFF -DLISTAVO_BUILD_TESTS=OFF -DLISTAVO_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build-fuzz" -j"$(nproc)" --target pipeline_fuzz make_fuzz_seeds
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
"$root/build-fuzz/fuzz/make_fuzz_seeds" "$corpus"
if ! "$root/build-fuzz/fuzz/pipeline_fuzz" -max_total_time="${FUZZ_SECONDS:-60}" -max_len=60700 -print_final_stats=1 \
     "$corpus" >"$corpus/fuzz.log" 2>&1; then
  tail -n 60 "$corpus/fuzz.log"
  echo "fuzzing found a fault" >&2
  exit 1
fi
grep -E 'stat::number_of_executed_units|Done [0-9]+ runs' "$corpus/fuzz.log" || true

echo "== benchmark (report only)"
"$root/build/bench/pipeline_bench" --benchmark_min_time=0.2 2>/dev/null | grep -E 'BM_|Benchmark' || true

echo "== tests"
ctest --test-dir "$root/build" --output-on-failure -j2
