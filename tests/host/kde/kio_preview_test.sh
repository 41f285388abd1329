#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# KDE's previews of WPG pictures end to end: KIO's PreviewJob, KIO's
# thumbnail worker (kio-extras) and the build tree's creator, found through
# QT_PLUGIN_PATH, with the build tree's MIME database. Without the creator,
# KDE's own image thumbnailer is not asked for application/x-wpg even with
# the Qt 5 image plug-in there: that is what the creator is for.
# Usage: kio_preview_test.sh KIO_PREVIEW CREATOR_PLUGINS QT5_PLUGINS MIME_DATA EXAMPLES
set -euo pipefail
preview=$1 creator=$2 qt5=$3 mime=$4 examples=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=offscreen
export XDG_DATA_DIRS=$mime:/usr/local/share:/usr/share
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
cp "$examples/shapes-v1.wpg" "$examples/shapes-v2.wpg" "$work/"

failures=0 checks=0
check() {  # check DESCRIPTION EXPECTED GOT
  checks=$((checks + 1))
  if [ "$2" != "$3" ]; then
    printf 'FAILED: %s\n  expected: %s\n  got:      %s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}
with=$(QT_PLUGIN_PATH=$creator timeout 120 "$preview" 128 "$work/shapes-v1.wpg" "$work/shapes-v2.wpg" | sort)
check "previews drawn inside 128 x 128" \
  "$(printf 'shapes-v1.wpg application/x-wpg 128x96\nshapes-v2.wpg application/x-wpg 128x96')" "$with"
rm -rf "$HOME/.cache"
without=$(QT_PLUGIN_PATH=$qt5 timeout 120 "$preview" 128 "$work/shapes-v2.wpg")
check "no preview without the creator" "shapes-v2.wpg application/x-wpg failed" "$without"
echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
