#!/usr/bin/env bash
# The main job on a fresh machine: install what owpg needs, build it, and
# convert a WPG picture that the project ships into PNG, SVG and PDF.
# Usage: scripts/convert-example.sh [IN.wpg [OUT-STEM]]
set -euo pipefail
cd "$(dirname "$0")/.."

in=${1:-examples/shapes-v2.wpg}
out=${2:-$(basename "${in%.*}")}

bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DOWPG_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc 2>/dev/null || echo 2)"

pixwright=build/release/host/cli/pixwright
"$pixwright" info "$in"
for ext in png svg pdf; do
  "$pixwright" convert "$in" "$out.$ext"
  echo "wrote $out.$ext"
done
