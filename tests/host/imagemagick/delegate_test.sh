#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# ImageMagick's convert reads WPG pictures through the build tree's delegate
# configuration: the pixels pixwright writes, at its size; names that would
# break out of a command are only names; failures fail.
# Usage: delegate_test.sh CONVERT CONFIG_DIR PIXWRIGHT EXAMPLES_DIR
set -euo pipefail
convert=$1 config=$2 pixwright=$3 examples=$4
compare=$(dirname "$convert")/compare
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Nothing of the user's ImageMagick set-up, and ImageMagick's copies in here.
export HOME=$work/home MAGICK_CONFIGURE_PATH=$config MAGICK_TEMPORARY_PATH=$work
mkdir -p "$HOME"
failures=0 checks=0
check() {  # check DESCRIPTION COMMAND...
  checks=$((checks + 1))
  if ! "${@:2}"; then echo "FAILED: $1"; failures=$((failures + 1)); fi
}
same_image() {  # same_image A B: equal size and pixels
  [ "$("$convert" "$1" -format '%w %h' info:)" = "$("$convert" "$2" -format '%w %h' info:)" ] &&
    [ "$("$compare" -metric AE "$1" "$2" null: 2>&1)" = 0 ]
}

for picture in "$examples"/*.wpg; do
  name=$(basename "$picture" .wpg)
  "$pixwright" convert --quiet "$picture" "$work/$name.ref.png"
  "$convert" "pwpg:$picture" "$work/$name.png"
  check "$name: PNG of pixwright's size and pixels" same_image "$work/$name.png" "$work/$name.ref.png"
done

# A name that a shell would run parts of, were it not quoted.
mkdir "$work/in"
odd='-x "q" $(touch INJECTED) `touch INJECTED`; touch INJECTED '\''.WPG'
cp "$examples/shapes-v2.wpg" "$work/in/$odd"
(cd "$work/in" && "$convert" "pwpg:./$odd" "$work/odd.png")
check "an odd name is read as a name" same_image "$work/odd.png" "$work/shapes-v2.ref.png"
check "an odd name runs nothing" test ! -e "$work/in/INJECTED" -a ! -e INJECTED

# A damaged picture fails, with pixwright's message, and writes nothing.
head -c 60 "$examples/shapes-v2.wpg" >"$work/DAMAGED.WPG"
status=0
"$convert" "pwpg:$work/DAMAGED.WPG" "$work/damaged.png" 2>"$work/damaged.err" || status=$?
check "a damaged picture fails" test "$status" -ne 0
check "pixwright's message reaches the user" grep -q "damaged WPG picture" "$work/damaged.err"
check "a damaged picture writes nothing" test ! -e "$work/damaged.png"

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
