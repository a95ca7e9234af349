#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit, CLI, font,
# page and window tests; the core tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer; bounded fuzz runs; the Debian package; the
# Windows converter under wine; a short benchmark report; the web version
# built and tested in headless Chromium.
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
cmake --build "$root/build-asan" -j"$(nproc)" --target core_tests cli_tests window_tests listavo-cli
ctest --test-dir "$root/build-asan" -L 'core|cli|window' --output-on-failure -j2

echo "== fuzzing"
cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DLISTAVO_BUILD_FUZZ=ON \
  -DLISTAVO_BUILD_APP=OFF -DLISTAVO_BUILD_TESTS=OFF -DLISTAVO_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build-fuzz" -j"$(nproc)" --target pipeline_fuzz text_fuzz make_fuzz_seeds image_fuzz make_image_seeds
seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
mkdir "$seeds/programs" "$seeds/images"
"$root/build-fuzz/fuzz/make_fuzz_seeds" "$seeds/programs"
"$root/build-fuzz/fuzz/make_image_seeds" "$seeds/images"
# Each target gets FUZZ_SECONDS of its own; a finding fails the run.
fuzz() {
  local target=$1 corpus=$2 log="$seeds/$1.log"
  shift 2
  if ! "$root/build-fuzz/fuzz/$target" -max_total_time="${FUZZ_SECONDS:-60}" -timeout=10 -print_final_stats=1 \
       "$@" "$corpus" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzzing $target found a fault" >&2
    exit 1
  fi
  echo "$target: $(grep -E 'stat::number_of_executed_units' "$log" || tail -n 1 "$log")"
}
# Programs up to the largest file, plus the pipeline target's option and name header.
fuzz pipeline_fuzz "$seeds/programs" -max_len=60700
fuzz text_fuzz "$seeds/programs" -max_len=60700 -dict="$root/fuzz/text_fuzz.dict"
fuzz image_fuzz "$seeds/images"

echo "== Debian package (built, checked by lintian, unpacked and run)"
"$root/scripts/package.sh"

echo "== Windows converter, window and installer (cross-built; their tests under wine when wine can start)"
"$root/scripts/windows.sh"

echo "== benchmark (report only)"
"$root/build/bench/pipeline_bench" --benchmark_min_time=0.2 2>/dev/null | grep -E 'BM_|Benchmark' || true
"$root/build/bench/publish_bench" --benchmark_min_time=0.5 2>/dev/null | grep -E 'BM_' || true

echo "== tests"
ctest --test-dir "$root/build" --output-on-failure -j2

echo "== web version"
"$root/scripts/web.sh"
(cd "$root/web/tests" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
node "$root/web/tests/site_test.mjs" "$root/build-web/site" "$root/build/cli/listavo-cli" \
  "${LISTAVO_CORPUS_DIR:-$root/../shared/corpus}"
node "$root/web/tests/bench.mjs" "$root/build-web/site" 200 "${LISTAVO_CORPUS_DIR:-$root/../shared/corpus}" || true
