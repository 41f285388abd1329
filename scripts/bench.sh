#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the benchmarks in a release build, runs them, and prints the
# targets as ratios measured in this run (bench/ratios.py). With
# OWPG_CORPUS_DIR naming a folder that holds v2-large-vector-206k.wpg it
# also times LoadImageData and a full `pixwright convert` of that file.
# Usage: scripts/bench.sh [BENCHMARK-FILTER]   (a --benchmark_filter regex)
# Environment: OWPG_BENCH_REPETITIONS (default 3) repetitions of each
# benchmark; the table shows their median and, beside it, their spread.
set -euo pipefail
cd "$(dirname "$0")/.."

filter=${1:-.}
repetitions=${OWPG_BENCH_REPETITIONS:-3}
dir=build/bench
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOWPG_BUILD_BENCH=ON \
  -DOWPG_BUILD_TESTS=OFF >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
# The build machine is shared: two jobs at most.
cmake --build "$dir" -j 2

results=()
for program in "$dir"/bench/bench_*; do
  [ -x "$program" ] || continue
  out=$dir/$(basename "$program").json
  nice "$program" --benchmark_filter="$filter" --benchmark_repetitions="$repetitions" \
    --benchmark_out="$out" --benchmark_out_format=json
  results+=("$out")
done

if [ -n "${OWPG_CORPUS_DIR:-}" ] && [ -f "$OWPG_CORPUS_DIR/v2-large-vector-206k.wpg" ]; then
  echo "== pixwright convert v2-large-vector-206k.wpg (5 runs)"
  tmp=$(mktemp -d)
  times=()
  for run in 1 2 3 4 5; do
    start=$(date +%s%N)
    nice "$dir/host/cli/pixwright" convert -q "$OWPG_CORPUS_DIR/v2-large-vector-206k.wpg" "$tmp/out.png"
    ms=$(( ($(date +%s%N) - start) / 1000000 ))
    echo "run $run: $ms ms"
    times+=("$ms")
  done
  rm -rf "$tmp"
  # The runs as benchmark results, so the table shows their median.
  out=$dir/pixwright_convert.json
  {
    echo '{"benchmarks": ['
    sep=""
    for ms in "${times[@]}"; do
      printf '%s{"name": "pixwright_convert/real_file", "run_type": "iteration", "real_time": %s, "time_unit": "ms"}\n' "$sep" "$ms"
      sep=","
    done
    echo ']}'
  } >"$out"
  results+=("$out")
fi

python3 bench/ratios.py "${results[@]}"
