#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Opens a shipped example in a real GTK viewer (eog) and in a minimal Qt
# program under Xvfb, through the loaders of the Debian packages, and takes a
# screenshot of each. The packages are unpacked into a scratch root rather
# than installed, so the machine is left as it was.
# Usage: scripts/desktop-screenshots.sh OUT-FOLDER   (after scripts/package.sh;
#        needs xvfb, eog, dbus and imagemagick's import)
set -euo pipefail
root_dir=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
picture=$root_dir/examples/shapes-v2.wpg
work=$(mktemp -d)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

for deb in "$root_dir"/build/package/*.deb; do dpkg-deb -x "$deb" "$work/root"; done
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
lib=$work/root/usr/lib/$multiarch
export LD_LIBRARY_PATH=$lib
query=$(pkg-config --variable=gdk_pixbuf_query_loaders gdk-pixbuf-2.0)
system_loaders=$(pkg-config --variable=gdk_pixbuf_moduledir gdk-pixbuf-2.0)
"$query" "$system_loaders"/*.so "$lib"/gdk-pixbuf-2.0/*/loaders/libpixbufloader-wpg.so >"$work/loaders.cache"
update-mime-database "$work/root/usr/share/mime" >/dev/null 2>&1
export GDK_PIXBUF_MODULE_FILE=$work/loaders.cache
export XDG_DATA_DIRS=$work/root/usr/share:/usr/local/share:/usr/share
export QT_PLUGIN_PATH=$lib/qt6/plugins

# A Qt program that shows a picture with nothing but QPixmap.
cat >"$work/show.cpp" <<'CPP'
#include <QApplication>
#include <QLabel>
#include <QPixmap>
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel label;
  label.setPixmap(QPixmap(argv[1]));
  label.setWindowTitle(argv[1]);
  label.show();
  return app.exec();
}
CPP
g++ -std=c++17 -fPIC "$work/show.cpp" -o "$work/show" $(pkg-config --cflags --libs Qt6Widgets)

Xvfb :77 -screen 0 1024x768x24 >/dev/null 2>&1 & pids+=($!)
export DISPLAY=:77
sleep 2
# eog under a session bus of its own, which ends with it.
export NO_AT_BRIDGE=1
dbus-run-session -- sh -c 'echo $$ >"$1"; exec eog "$2"' sh "$work/eog.pid" "$picture" \
  >/dev/null 2>&1 &
sleep 6
import -window root "$out/eog.png"
kill "$(cat "$work/eog.pid")"
sleep 1
QT_QPA_PLATFORM=xcb "$work/show" "$picture" >/dev/null 2>&1 & pids+=($!)
sleep 4
import -window root "$out/qt.png"
echo "wrote $out/eog.png and $out/qt.png"
