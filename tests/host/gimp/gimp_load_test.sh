#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# GIMP 2.10 in batch mode loads WPG pictures through the build tree's
# file-wpg: the examples at the C API's sizes and pixels, the size and path
# arguments, the thumbnail procedure, recognition by content, and the
# library's message when a picture is damaged. GIMP runs on a profile of its
# own whose plug-in path adds the build's plug-in folder.
# Usage: gimp_load_test.sh GIMP_CONSOLE PLUG_IN_PATH REFERENCE COMPARE EXAMPLES_DIR
set -euo pipefail
gimp=$1 plug_ins=$2 reference=$3 compare=$4 examples=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home GIMP2_DIRECTORY=$work/profile
mkdir -p "$HOME" "$GIMP2_DIRECTORY"/{brushes,gradients,patterns,palettes}
printf '(plug-in-path "${gimp_plug_in_dir}/plug-ins:%s")\n' "$plug_ins" >"$GIMP2_DIRECTORY/gimprc"

cp "$examples/shapes-v2.wpg" "$work/picture.bin"
head -c 60 "$examples/shapes-v2.wpg" >"$work/DAMAGED.WPG"
v1=$examples/shapes-v1.wpg v2=$examples/shapes-v2.wpg

# Each line of results.txt: a tag, then numbers.
script="
(define out (open-output-file \"$work/results.txt\"))
(define (say . items) (for-each (lambda (x) (display x out) (display \" \" out)) items) (newline out))
(define (size-of image) (list (car (gimp-image-width image)) (car (gimp-image-height image))))
(define (load name resolution width height paths page)
  (car (file-wpg-load RUN-NONINTERACTIVE name name resolution width height paths page)))
(define (sized tag name resolution width height page)
  (let ((image (load name resolution width height 0 page)))
    (apply say tag (size-of image)) (gimp-image-delete image)))
(define (exported tag name png)
  (let* ((image (load name 0 0 0 0 0)) (layer (car (gimp-image-get-active-layer image))))
    (apply say tag (size-of image))
    (file-png-save-defaults RUN-NONINTERACTIVE image layer png png)
    (gimp-image-delete image)))
(define (paths tag name mode)
  (let ((image (load name 0 0 0 mode 0)))
    (say tag (car (gimp-image-get-vectors image))) (gimp-image-delete image)))
(define (thumb tag name size)
  (let* ((result (file-wpg-load-thumb name size)) (image (car result)))
    (apply say tag (append (size-of image) (list (cadr result) (caddr result))))
    (gimp-image-delete image)))
(exported \"own-v1\" \"$v1\" \"$work/v1.png\")
(exported \"own-v2\" \"$v2\" \"$work/v2.png\")
(sized \"dpi-192\" \"$v2\" 192 0 0 0)
(sized \"width-200\" \"$v2\" 0 200 0 0)
(sized \"height-100\" \"$v2\" 0 0 100 0)
(sized \"both-120-300\" \"$v2\" 0 120 300 0)
(sized \"page\" \"$v1\" 0 0 0 1)
(sized \"page-dpi-192\" \"$v1\" 192 0 0 1)
(paths \"paths-each\" \"$v2\" 1)
(paths \"paths-merged\" \"$v2\" 2)
(thumb \"thumb-64\" \"$v2\" 64)
(let ((image (car (gimp-file-load RUN-NONINTERACTIVE \"$work/picture.bin\" \"picture.bin\"))))
  (apply say \"by-content\" (size-of image)) (gimp-image-delete image))
(close-output-port out)"
status=0
"$gimp" -i -n -d -f -b "$script" \
  -b "(file-wpg-load RUN-NONINTERACTIVE \"$work/DAMAGED.WPG\" \"DAMAGED.WPG\" 0 0 0 0 0)" \
  -b '(gimp-quit 0)' >"$work/gimp.log" 2>&1 || status=$?

failures=0 checks=0
check() {  # check DESCRIPTION COMMAND...
  checks=$((checks + 1))
  if ! "${@:2}"; then echo "FAILED: $1"; failures=$((failures + 1)); fi
}
result() { sed -n "s/^$1 //p" "$work/results.txt" | sed 's/ *$//'; }
expect() {  # expect TAG EXPECTED
  local got; got=$(result "$1")
  [ "$got" = "$2" ] || { echo "$1: GIMP gave '$got', expected '$2'"; return 1; }
}
same_pixels() { [ "$("$compare" -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }

check "GIMP ran to the end (exit $status)" test "$status" -eq 0
if [ ! -s "$work/results.txt" ]; then
  cat "$work/gimp.log"
  echo "0 passed, 1 failed"
  exit 1
fi
check "v1 at its own size" expect own-v1 "$("$reference" "$v1" 0 0 0 0 "$work/v1.pam")"
check "v1's pixels" same_pixels "$work/v1.png" "$work/v1.pam"
check "v2 at its own size" expect own-v2 "$("$reference" "$v2" 0 0 0 0 "$work/v2.pam")"
check "v2's pixels" same_pixels "$work/v2.png" "$work/v2.pam"
check "at a resolution" expect dpi-192 "$("$reference" "$v2" 192 0 0 0)"
check "at a width" expect width-200 "$("$reference" "$v2" 0 200 0 0)"
check "at a height" expect height-100 "$("$reference" "$v2" 0 0 100 0)"
check "the page" expect page "$("$reference" "$v1" 0 0 0 1)"
check "the page at a resolution" expect page-dpi-192 "$("$reference" "$v1" 192 0 0 1)"
check "the page is not the drawing here" test "$(result page)" != "$(result own-v1)"
check "at a width and a height" expect both-120-300 "120 300"
each=$(result paths-each) merged=$(result paths-merged)
check "each of the picture's paths as a GIMP path ($each)" test "${each:-0}" -gt 1
check "the paths merged in one ($merged)" test "${merged:-0}" -eq 1
read -r tw th fw fh <<<"$(result thumb-64)"
check "a thumbnail inside 64 x 64 ($tw x $th)" test "$tw" -le 64 -a "$th" -le 64 -a \( "$tw" -eq 64 -o "$th" -eq 64 \)
check "the thumbnail tells the full size" test "$fw $fh" = "$(result own-v2)"
check "recognised by content" expect by-content "$(result own-v2)"
check "a damaged picture fails with the library's text" \
  grep -q "file-wpg-load.*damaged WPG picture" "$work/gimp.log"

[ "$failures" -eq 0 ] || cat "$work/gimp.log"
cat "$work/results.txt"
echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
