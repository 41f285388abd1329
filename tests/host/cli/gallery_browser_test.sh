#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Opens the gallery of the shipped examples in headless chromium, as a person
# would from disk: every thumbnail must load, the page must fit 1280 pixels
# without scrolling sideways, and a screenshot is kept. Then a big tree's
# gallery: an index of folders, and a folder page whose lazy thumbnails all
# load as it is scrolled.
# Usage: gallery_browser_test.sh PIXWRIGHT EXAMPLES_FOLDER WORK_FOLDER
# Exits 77 (skipped) only when no chromium is installed.
set -euo pipefail
pixwright=$1 examples=$2 work=$3

browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "SKIPPED: chromium is not installed (scripts/install-deps.sh installs it)"
  exit 77
fi

rm -rf "$work"
mkdir -p "$work"
"$pixwright" gallery -q -o "$work/gallery" "$examples"
page=$work/gallery/index.html
if grep -qi '<script' "$page"; then
  echo "FAIL: the gallery page carries a script"
  exit 1
fi
pictures=$(ls "$examples"/*.wpg | wc -l)

# A copy of the page beside it, with the check appended: the page itself
# has no script, and the copy loads the same relative thumbnails.
check='<script>
addEventListener("load", () => {
  const images = [...document.images];
  const broken = images.filter(i => !(i.complete && i.naturalWidth > 0)).length;
  const wide = document.documentElement.scrollWidth;
  const out = document.createElement("pre");
  out.id = "check";
  out.textContent = `images=${images.length} broken=${broken} width=${wide} window=${innerWidth}`;
  document.body.append(out);
});
</script>'
awk -v check="$check" '/<\/body>/ { print check } { print }' "$page" >"$work/gallery/check.html"

flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --user-data-dir="$work/profile"
       --window-size=1280,800 --hide-scrollbars)
[ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)

dom=$(timeout 120 "$browser" "${flags[@]}" --virtual-time-budget=10000 --dump-dom \
      "file://$work/gallery/check.html" 2>"$work/chromium.log")
result=$(printf '%s\n' "$dom" | sed -n 's/.*<pre id="check">\(.*\)<\/pre>.*/\1/p')
echo "chromium: $result"
if [ -z "$result" ]; then
  echo "FAIL: the check did not run"; cat "$work/chromium.log"; exit 1
fi
read -r images broken width window <<<"$(printf '%s' "$result" | tr -c '0-9\n' ' ')"
status=0
[ "$images" -eq "$pictures" ] || { echo "FAIL: $images thumbnails for $pictures pictures"; status=1; }
[ "$broken" -eq 0 ] || { echo "FAIL: $broken thumbnails did not load"; status=1; }
[ "$window" -eq 1280 ] || { echo "FAIL: the window is $window pixels wide, not 1280"; status=1; }
[ "$width" -le "$window" ] || { echo "FAIL: the page is $width pixels wide and scrolls sideways"; status=1; }

timeout 120 "$browser" "${flags[@]}" --screenshot="$work/gallery.png" "file://$page" \
  2>>"$work/chromium.log" >/dev/null
[ -s "$work/gallery.png" ] || { echo "FAIL: no screenshot"; status=1; }
echo "screenshot: $work/gallery.png"

# A big tree: an index of folders with counts, a page per folder, and
# thumbnails that load as they are scrolled to.
tree=$work/tree
for folder in ANIMALS ANIMALS/BIRDS SIGNS; do
  mkdir -p "$tree/$folder"
  for i in $(seq 1 40); do
    for picture in "$examples"/*.wpg; do cp "$picture" "$tree/$folder/$i-$(basename "$picture")"; done
  done
done
"$pixwright" gallery -q -r --page-limit 100 -o "$work/big" "$tree"
index=$work/big/index.html
folders=$(grep -c '<li><a href="pages/folder-[0-9]*.html">' "$index" || true)
[ "$folders" -eq 3 ] || { echo "FAIL: the index links $folders folder pages, not 3"; status=1; }
grep -q '<a href="pages/folder-2.html">ANIMALS/BIRDS</a> <span class="meta">'"$((40 * pictures))"' pictures</span>' "$index" ||
  { echo "FAIL: the index does not count ANIMALS/BIRDS"; status=1; }
if grep -q '<img' "$index"; then echo "FAIL: the index of a big tree holds thumbnails"; status=1; fi
folderPage=$work/big/pages/folder-2.html
cards=$(grep -c '<img ' "$folderPage" || true)
lazy=$(grep -c '<img loading="lazy" ' "$folderPage" || true)
[ "$cards" -eq "$((40 * pictures))" ] || { echo "FAIL: $cards thumbnails on the folder page"; status=1; }
[ "$lazy" -eq "$cards" ] || { echo "FAIL: $lazy of $cards thumbnails load lazily"; status=1; }

# Scrolled to its end a screen at a time, every thumbnail has loaded.
scroll='<script>
addEventListener("load", () => {
  const images = [...document.images];
  const early = images.filter(i => i.complete && i.naturalWidth > 0).length;
  let y = 0;
  const step = () => {
    y += innerHeight;
    scrollTo(0, y);
    if (y < document.documentElement.scrollHeight) { setTimeout(step, 100); return; }
    setTimeout(() => {
      const broken = images.filter(i => !(i.complete && i.naturalWidth > 0)).length;
      const out = document.createElement("pre");
      out.id = "check";
      out.textContent = `images=${images.length} early=${early} broken=${broken} width=${document.documentElement.scrollWidth}`;
      document.body.append(out);
    }, 500);
  };
  step();
});
</script>'
awk -v check="$scroll" '/<\/body>/ { print check } { print }' "$folderPage" >"$work/big/pages/check.html"
dom=$(timeout 120 "$browser" "${flags[@]}" --virtual-time-budget=60000 --dump-dom \
      "file://$work/big/pages/check.html" 2>>"$work/chromium.log")
result=$(printf '%s\n' "$dom" | sed -n 's/.*<pre id="check">\(.*\)<\/pre>.*/\1/p')
echo "chromium, a folder page: $result"
if [ -z "$result" ]; then
  echo "FAIL: the folder page's check did not run"; exit 1
fi
read -r images early broken width <<<"$(printf '%s' "$result" | tr -c '0-9\n' ' ')"
[ "$images" -eq "$cards" ] || { echo "FAIL: chromium saw $images thumbnails of $cards"; status=1; }
[ "$broken" -eq 0 ] || { echo "FAIL: $broken thumbnails did not load once scrolled to"; status=1; }
[ "$width" -le 1280 ] || { echo "FAIL: the folder page is $width pixels wide"; status=1; }
exit $status
