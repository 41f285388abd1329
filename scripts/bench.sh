#!/usr/bin/env bash
# Builds the benchmarks in a release build, runs them, and prints the
# targets as ratios measured in this run (bench/ratios.py). With
# OWPG_CORPUS_DIR naming a folder that holds v2-large-vector-206k.wpg it
# also times LoadImageData and a full `pixwright convert` of that file.
# Usage: scripts/bench.sh [BENCHMARK-FILTER]   (a --benchmark_filter regex)
set -euo pipefail
cd "$(dirname "$0")/.."

filter=${1:-.}
dir=build/bench
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOWPG_BUILD_BENCH=ON \
  -DOWPG_BUILD_TESTS=OFF >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)"

results=()
for program in "$dir"/bench/bench_*; do
  [ -x "$program" ] || continue
  out=$dir/$(basename "$program").json
  "$program" --benchmark_filter="$filter" --benchmark_out="$out" --benchmark_out_format=json
  results+=("$out")
done

if [ -n "${OWPG_CORPUS_DIR:-}" ] && [ -f "$OWPG_CORPUS_DIR/v2-large-vector-206k.wpg" ]; then
  echo "== pixwright convert v2-large-vector-206k.wpg (5 runs)"
  tmp=$(mktemp -d)
  for run in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$dir/host/cli/pixwright" convert "$OWPG_CORPUS_DIR/v2-large-vector-206k.wpg" "$tmp/out.png"
    echo "run $run: $(( ($(date +%s%N) - start) / 1000000 )) ms"
  done
  rm -rf "$tmp"
fi

python3 bench/ratios.py "${results[@]}"
