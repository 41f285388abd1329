#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The C program of host/README.md, built with nothing but an installed tree
# and `pkg-config owpg`, converts a shipped example.
# Usage: readme_example_test.sh CMAKE BUILD-DIR SOURCE-DIR CC LIBDIR [CFLAGS...]
set -euo pipefail
cmake=$1 build=$2 source=$3 cc=$4 libdir=$5
shift 5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null
awk '/^```c$/{f=1; next} /^```$/{f=0} f' "$source/host/README.md" >"$work/wpg2ppm.c"
lines=$(wc -l <"$work/wpg2ppm.c")
[ "$lines" -gt 0 ] && [ "$lines" -lt 40 ] || { echo "the example has $lines lines"; exit 1; }

export PKG_CONFIG_PATH=$work/prefix/$libdir/pkgconfig
unset PIXWRIGHT_FILTER_PATH
# shellcheck disable=SC2046
"$cc" "$@" -std=c99 -Wall -Wextra -Wpedantic -Werror "$work/wpg2ppm.c" \
  $(pkg-config --cflags --libs owpg) -o "$work/wpg2ppm"

out=$(LD_LIBRARY_PATH=$work/prefix/$libdir "$work/wpg2ppm" "$source/examples/shapes-v2.wpg" "$work/shapes.ppm")
echo "$out"
case $out in "WPG 2."*" in") ;; *) echo "unexpected output"; exit 1 ;; esac
magic=$(head -c 2 "$work/shapes.ppm")
[ "$magic" = P6 ] || { echo "no PPM written"; exit 1; }
size=$(head -n 2 "$work/shapes.ppm" | tail -n 1)
read -r width height <<<"$size"
header=$(head -n 3 "$work/shapes.ppm" | wc -c)
[ "$(stat -c %s "$work/shapes.ppm")" -eq $((header + width * height * 3)) ] ||
  { echo "the PPM's size does not match $width x $height"; exit 1; }
# Something is drawn on the white page.
[ "$(tail -c +$((header + 1)) "$work/shapes.ppm" | tr -d '\377' | wc -c)" -gt $((width * height / 10)) ] ||
  { echo "the picture is blank"; exit 1; }
echo "wrote $width x $height pixels"
