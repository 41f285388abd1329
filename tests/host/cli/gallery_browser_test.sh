#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Opens the gallery of the shipped examples in headless chromium, as a person
# would from disk: every thumbnail must load, the page must fit 1280 pixels
# without scrolling sideways, and a screenshot is kept.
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
exit $status
