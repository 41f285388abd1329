#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The main job on a fresh machine: install what owpg needs, build it, and
# convert a WPG picture that the project ships into PNG, SVG and PDF, written
# into the current folder.
# Usage: scripts/convert-example.sh [IN.wpg [OUT-STEM]]
set -euo pipefail
here=$PWD
root=$(cd "$(dirname "$0")/.." && pwd)

in=${1:-$root/examples/shapes-v2.wpg}
case $in in /*) ;; *) in=$here/$in ;; esac
out=${2:-$(basename "${in%.*}")}
case $out in /*) ;; *) out=$here/$out ;; esac

bash "$root/scripts/install-deps.sh" run build
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DOWPG_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build/release" -j "$(nproc 2>/dev/null || echo 2)"

pixwright=$root/build/release/host/cli/pixwright
"$pixwright" info "$in"
for ext in png svg pdf; do
  "$pixwright" convert --quiet "$in" "$out.$ext"
  echo "wrote $out.$ext"
done
