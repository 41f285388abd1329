#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each for a fixed time, side by side:
# as many at once as there are cores (OWPG_JOBS to choose), each a single
# process with its own time. Any finding (crash, leak, timeout, memory
# beyond the limit) fails the run and leaves the input in
# build/fuzz/findings. Usage:
#   scripts/fuzz.sh [SECONDS-PER-TARGET [TARGET...]]
# Without arguments every target that fuzz/CMakeLists.txt lists runs for its
# own CI time (the list the configure writes to build/fuzz/fuzz/targets.txt):
# that is the CI stage. A long local run is, for example: scripts/fuzz.sh 3600
# The corpus grows in build/fuzz/corpus and is reused by the next run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-}
shift || true
targets=("$@")
dir=build/fuzz
jobs=${OWPG_JOBS:-$(nproc 2>/dev/null || echo 2)}
start=$SECONDS

echo "== fuzz: configure and build"
mkdir -p "$dir"
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOWPG_BUILD_FUZZ=ON -DOWPG_SANITIZE=ON -DOWPG_WERROR=ON -DOWPG_BUILD_TESTS=OFF \
  >"$dir.configure.log" 2>&1 ||
  { cat "$dir.configure.log"; exit 1; }
cmake --build "$dir" --target fuzz_all -j "$jobs"
# The configure writes the targets with their CI times, "name seconds" a line.
declare -A ci_seconds
listed=()
while read -r name time; do
  ci_seconds[$name]=$time
  listed+=("$name")
done < "$dir/fuzz/targets.txt"
[ ${#targets[@]} -eq 0 ] && targets=("${listed[@]}")

rm -rf "$dir/seeds"
"$dir/fuzz/make_seeds" "$dir/seeds"
# Targets that read whole pictures also start from the shipped examples.
for target in "${targets[@]}"; do
  [ -d "$dir/seeds/$target" ] || continue
  case $target in
    load_image_data | get_file_info | check_image_format | playback | svg_output)
      cp examples/*.wpg "$dir/seeds/$target/" ;;
  esac
done

# Inputs that once failed are replayed first: each must now pass.
for target in "${targets[@]}"; do
  if [ -d "tests/regression/inputs/$target" ]; then
    "$dir/fuzz/replay_$target" "tests/regression/inputs/$target" >/dev/null
  fi
done

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
mkdir -p "$dir/findings"

# One target: its log, its outcome (0, or 1 for a finding) and its summary
# line, in files of its own, since targets run side by side.
fuzz_one() {
  local target=$1 corpus=$dir/corpus/$1 log=$dir/$1.log began=$SECONDS
  local run=${seconds:-${ci_seconds[$target]:-100}}
  mkdir -p "$corpus"
  # The picture decoders have a dictionary of their format's names, if any.
  local dict=fuzz/wpg.dict
  [[ $target == decode_* ]] && dict=fuzz/${target#decode_}.dict
  local dict_option=()
  [ -f "$dict" ] && dict_option=(-dict="$dict")
  local status=0
  "$dir/fuzz/fuzz_$target" "$corpus" "$dir/seeds/$target" \
      -max_total_time="$run" -rss_limit_mb=2560 -malloc_limit_mb=2560 -timeout=10 \
      -max_len=65536 "${dict_option[@]}" -print_final_stats=1 -report_slow_units=1 \
      -artifact_prefix="$dir/findings/$target-" >"$log" 2>&1 || status=1
  echo "$status" >"$dir/$target.status"
  stat() { grep -o "stat::$1: *[0-9.]*" "$log" | tail -1 | awk '{print $2}'; }
  printf '%-20s %10s execs %8s exec/s corpus %5s peak %5s MB slowest %s s, ran %s s of %s s\n' \
    "$target" "$(stat number_of_executed_units)" "$(stat average_exec_per_sec)" \
    "$(find "$corpus" -type f | wc -l)" "$(stat peak_rss_mb)" "$(stat slowest_unit_time_sec)" \
    "$((SECONDS - began))" "$run" >"$dir/$target.summary"
}

echo "== fuzz: ${#targets[@]} targets, $jobs at a time"
running=0
for target in "${targets[@]}"; do
  rm -f "$dir/$target.status" "$dir/$target.summary"
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  echo "== fuzz: $target for ${seconds:-${ci_seconds[$target]:-100}} s"
  fuzz_one "$target" &
  running=$((running + 1))
done
wait

status=0
for target in "${targets[@]}"; do
  [ "$(cat "$dir/$target.status" 2>/dev/null)" = 0 ] && continue
  status=1
  log=$dir/$target.log
  echo "!! $target: finding, see $log and $dir/findings"
  grep -A25 -m1 'ERROR\|Timeout\|out-of-memory\|leak' "$log" || tail -40 "$log"
done
echo "== fuzz summary"
for target in "${targets[@]}"; do cat "$dir/$target.summary" 2>/dev/null || echo "$target: no summary"; done
echo "== fuzz: done in $((SECONDS - start)) s"
exit $status
