#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Screenshots of the plug-ins of a build tree in real programs under Xvfb:
# a Qt 5 viewer (qimgv) through the Qt 5 plug-in, and GIMP's load dialog of
# file-wpg followed by the loaded picture (the dialog's OK pressed with
# xdotool). Nothing is installed: the programs find the plug-ins through
# QT_PLUGIN_PATH and a GIMP profile of their own.
# Usage: scripts/host-screenshots.sh BUILD-DIR PICTURE OUT-FOLDER
#        (needs xvfb, qimgv, gimp, xdotool and imagemagick's import)
set -euo pipefail
build=$(cd "$1" && pwd)
picture=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
out=$(mkdir -p "$3" && cd "$3" && pwd)
work=$(mktemp -d)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT
export HOME=$work/home GIMP2_DIRECTORY=$work/gimp XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$GIMP2_DIRECTORY"/{brushes,gradients,patterns,palettes}
chmod 700 "$XDG_RUNTIME_DIR"
printf '(plug-in-path "${gimp_plug_in_dir}/plug-ins:%s")\n' "$build/host/gimp/plug-ins" \
  >"$GIMP2_DIRECTORY/gimprc"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 & pids+=($!)
export DISPLAY=$display
sleep 2

QT_PLUGIN_PATH=$build/host/qt/plugins5 QT_QPA_PLATFORM=xcb qimgv "$picture" >/dev/null 2>&1 &
qimgv=$!
pids+=("$qimgv")
sleep 5
import -window root "$out/qimgv-qt5.png"
kill "$qimgv"

gimp-2.10 -n -d -f -s "$picture" >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 60); do
  dialog=$(xdotool search --name "Render WPG Picture" 2>/dev/null | head -1) && break
  sleep 1
done
sleep 2
import -window root "$out/gimp-load-dialog.png"
xdotool key --window "$dialog" Return
sleep 6
import -window root "$out/gimp-loaded.png"
echo "wrote $out/qimgv-qt5.png, $out/gimp-load-dialog.png and $out/gimp-loaded.png"
