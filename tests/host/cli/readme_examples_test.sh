#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every pixwright example of the README's usage section, as written, in
# a folder laid out as clip art comes: upper-case names in subfolders.
# Usage: readme_examples_test.sh PIXWRIGHT README EXAMPLES_FOLDER WORK_FOLDER
set -euo pipefail
pixwright=$1 readme=$2 examples=$3 work=$4

rm -rf "$work"
mkdir -p "$work/clipart/ANIMALS/BIRDS" "$work/clipart/SIGNS" "$work/bin"
cp "$examples/shapes-v2.wpg" "$work/picture.wpg"
cp "$examples/shapes-v1.wpg" "$work/clipart/ANIMALS/CAT.WPG"
cp "$examples/shapes-v2.wpg" "$work/clipart/ANIMALS/BIRDS/OWL.WPG"
cp "$examples/shapes-v2.wpg" "$work/clipart/SIGNS/STOP.Wpg"
echo "notes" >"$work/clipart/README.TXT"
ln -s "$pixwright" "$work/bin/pixwright"

# The indented lines of the usage section that run pixwright.
examples=$(sed -n '/^## Using pixwright/,/^## /p' "$readme" | sed -n 's/^    \(pixwright .*\)$/\1/p; s/^    \(.* | pixwright .*\)$/\1/p')
[ -n "$examples" ] || { echo "FAIL: no examples found in the README"; exit 1; }
status=0
while IFS= read -r line; do
  command=${line%%  #*}  # without the comment
  if (cd "$work" && PATH="$work/bin:$PATH" bash -c "$command" >"$work/out.txt" 2>&1 </dev/null); then
    echo "ok: $command"
  else
    echo "FAIL (exit $?): $command"; cat "$work/out.txt"; status=1
  fi
done <<<"$examples"

# What the folder examples must have written from the upper-case names.
for made in png/ANIMALS/CAT.png png/ANIMALS/BIRDS/OWL.png png/SIGNS/STOP.png \
            sheet/index.html sheet/thumbs/ANIMALS/CAT.png; do
  [ -s "$work/$made" ] || { echo "FAIL: $made was not written"; status=1; }
done
exit $status
