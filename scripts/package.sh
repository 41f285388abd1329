#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages (a release build for /usr, split by CPack into
# libowpg0, pixwright, libowpg-dev, owpg-pixbuf-loader and
# qt6-image-formats-plugin-wpg) into build/package, then checks them with
# lintian, which must report no errors.
# Usage: scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build/package
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DOWPG_BUILD_TESTS=OFF -DCMAKE_SKIP_INSTALL_RPATH=ON >"$dir.configure.log" 2>&1 ||
  { cat "$dir.configure.log"; exit 1; }
cmake --build "$dir" -j "${OWPG_JOBS:-$(nproc 2>/dev/null || echo 2)}"
rm -f "$dir"/*.deb
(cd "$dir" && cpack -G DEB >cpack.log 2>&1) || { cat "$dir/cpack.log"; exit 1; }
ls "$dir"/*.deb
# Errors fail; the warnings that remain are explained in the packaging notes.
lintian --fail-on error --tag-display-limit 0 "$dir"/*.deb
