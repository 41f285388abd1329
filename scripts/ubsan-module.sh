#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds pixwright and the filter with clang's UndefinedBehaviorSanitizer and
# runs them on the examples and the saved fuzz inputs: the filter loaded as
# the module pixwright dlopens, so a call through a pointer of another type
# than the function's (-fsanitize=function, which gcc lacks) is caught where
# a host makes it. Any sanitizer report fails the run. Usage:
#   scripts/ubsan-module.sh
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build/ubsan-module
jobs=${OWPG_JOBS:-$(nproc 2>/dev/null || echo 2)}
start=$SECONDS
flags="-fsanitize=undefined -fno-sanitize-recover=all -shared-libsan"
echo "== ubsan-module: configure and build"
mkdir -p build
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOWPG_BUILD_TESTS=OFF "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" \
  "-DCMAKE_EXE_LINKER_FLAGS=$flags" "-DCMAKE_SHARED_LINKER_FLAGS=$flags" \
  "-DCMAKE_MODULE_LINKER_FLAGS=$flags" >"$dir.configure.log" 2>&1 ||
  { cat "$dir.configure.log"; exit 1; }
cmake --build "$dir" --target pixwright owpg -j "$jobs"

echo "== ubsan-module: run"
# The shared runtime -shared-libsan links against, from clang's own folder.
runtime=$(dirname "$(clang -print-file-name=libclang_rt.ubsan_standalone-x86_64.so)")
export LD_LIBRARY_PATH=$runtime UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
pixwright=$dir/host/cli/pixwright
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
inputs=(examples/*.wpg tests/regression/inputs/load_image_data/*)
for input in "${inputs[@]}"; do
  # Damaged inputs fail with their exit status; only a report counts here.
  "$pixwright" info "$input" >/dev/null 2>>"$out/errors" || true
  for format in png svg pdf; do
    "$pixwright" convert --overwrite --max-work 0 "$input" "$out/picture.$format" \
      2>>"$out/errors" || true
  done
  "$pixwright" thumbnail -s 64 "$input" "$out/thumbnail.png" 2>>"$out/errors" || true
done
if grep -q "runtime error" "$out/errors"; then
  grep -A20 "runtime error" "$out/errors" | head -60
  exit 1
fi
echo "== ubsan-module: ${#inputs[@]} inputs without a report, done in $((SECONDS - start)) s"
