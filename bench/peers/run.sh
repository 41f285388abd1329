#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-process comparisons of pixwright with other programs that read WPG
# pictures, run as black boxes: wpg2svg (libwpg-tools) for SVG, wpg2svg piped
# into rsvg-convert (librsvg2-bin) for PNG and PDF, and ImageMagick's convert
# for the large bitmaps. The other programs are called by their full path in
# /usr/bin, never whatever comes first on PATH. Runs are interleaved (each
# round runs every command once, the two sides of a pair in alternating
# order), so a change in the machine's load falls on both sides alike.
# Prints, per comparison, the median of the per-round ratios (other /
# pixwright: above 1 means pixwright is faster) with their lowest and
# highest, and both median times.
#
# Usage: bench/peers/run.sh [-r ROUNDS] [-n LARGEST] PIXWRIGHT CORPUS_DIR [BITMAP_DIR]
#   PIXWRIGHT   the pixwright binary to time
#   CORPUS_DIR  a folder of WPG files, taken with its subfolders by their
#               extension in any case (.wpg, .WPG): its LARGEST (default 20)
#               largest vector pictures are compared one by one to PNG, SVG
#               and PDF, the file of median size to PNG, the smallest with
#               pixwright info, and all its files as one batch
#   BITMAP_DIR  optional: a folder holding bitmap-4000.wpg and
#               bitmap-8000.wpg (make_peer_bitmaps writes them), converted
#               at their own size next to ImageMagick
# From PIXWRIGHT's build tree (two folders up) it also takes bench/peer_floor
# (or PEER_FLOOR), which times the file of median size's conversion step by
# step, and the gdk-pixbuf loader's cache host/pixbuf/loaders.cache (or
# PEER_PIXBUF_CACHE) with the MIME database host/share (or PEER_MIME_DIR),
# for the thumbnails of that file at 128, 256, 512 and 1024 pixels against
# those of its PNG; each is left out, and said so, when missing.
# Needs: bash, awk, find, date with %N, /usr/bin/wpg2svg, /usr/bin/rsvg-convert,
# /usr/bin/convert (only with BITMAP_DIR), /usr/bin/gdk-pixbuf-thumbnailer.
set -euo pipefail

rounds=5
largest=20
while getopts "r:n:" opt; do
  case $opt in
    r) rounds=$OPTARG ;;
    n) largest=$OPTARG ;;
    *) sed -n '/^# Usage/,/^# Needs/p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -lt 2 ]; then
  sed -n '/^# Usage/,/^# Needs/p' "$0" >&2
  exit 2
fi
pixwright=$1 corpus=$2 bitmaps=${3:-}
wpg2svg=/usr/bin/wpg2svg rsvg=/usr/bin/rsvg-convert magick=/usr/bin/convert
thumbnailer=/usr/bin/gdk-pixbuf-thumbnailer
# pixwright's build tree holds the floor program, the loader cache and the
# MIME database.
build=$(cd "$(dirname "$pixwright")/../.." && pwd)
floor=${PEER_FLOOR:-$build/bench/peer_floor}
pixbuf_cache=${PEER_PIXBUF_CACHE:-$build/host/pixbuf/loaders.cache}
mime_dir=${PEER_MIME_DIR:-$build/host/share}
needed=("$wpg2svg" "$rsvg")
[ -z "$bitmaps" ] || needed+=("$magick")
for tool in "${needed[@]}"; do
  [ -x "$tool" ] || { echo "missing: $tool" >&2; exit 2; }
done
command -v awk >/dev/null || { echo "missing: awk" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Microseconds one command line takes (run through bash -c; output
# dropped), then 1 when it failed, else 0. @N@ in the command becomes a
# name of its own for this run, so that every run writes a new file (as a
# conversion usually does): pixwright makes sure that a file it replaces
# reaches the disk before the old one goes, which the others do not, and
# that wait would otherwise be timed in every round but the first.
timed() {
  local start end failed=0
  start=$(date +%s%N)
  bash -c "${1//@N@/$start}" >/dev/null 2>&1 || failed=1
  end=$(date +%s%N)
  rm -f "$work"/*-"$start".*
  echo "$(((end - start) / 1000)) $failed"
}

# compare LABEL OURS THEIRS [START]: interleaved rounds, then one line of
# results. START, when given, is timed in the same rounds: a command that
# only starts pixwright, so the line also says the highest ratio any
# conversion could reach (other / START, the ratio of a conversion that
# took no time beyond the process start).
compare() {
  local label=$1 ours=$2 theirs=$3 start=${4:-} round a b c
  local samples=()
  for ((round = 0; round < rounds; round++)); do
    c="0 0"
    if ((round % 2 == 0)); then
      a=$(timed "$ours"); b=$(timed "$theirs")
      [ -z "$start" ] || c=$(timed "$start")
    else
      [ -z "$start" ] || c=$(timed "$start")
      b=$(timed "$theirs"); a=$(timed "$ours")
    fi
    samples+=("$a $b $c")
  done
  printf '%s\n' "${samples[@]}" | awk -v label="$label" '
    function median(v, n,   i, j, t) {
      for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    { n++; ours[n] = $1; theirs[n] = $3; start[n] = $5; ratio[n] = $3 / $1; failedOurs += $2; failedTheirs += $4
      if (n == 1 || ratio[n] < lo) lo = ratio[n]; if (n == 1 || ratio[n] > hi) hi = ratio[n] }
    END { s = median(start, n)
          printf "%-44s %6.2fx  [%5.2f - %5.2f]  pixwright %8.1f ms  other %8.1f ms%s%s%s\n",
                 label, median(ratio, n), lo, hi, median(ours, n) / 1000, median(theirs, n) / 1000,
                 (s > 0 ? sprintf("  (start %.1f ms: at most %.2fx)", s / 1000, median(theirs, n) / s) : ""),
                 failedOurs ? "  (pixwright FAILED " failedOurs "x)" : "",
                 failedTheirs ? "  (other FAILED " failedTheirs "x)" : "" }'
}

# The median of the ratios of the result lines read from standard input.
median_ratio() {
  awk '{ sub(/x$/, "", $2); v[++n] = $2 + 0 }
       END { for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
             if (n) printf "%-44s %6.2fx\n", "median of the " n " above", n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2 }'
}

q() { printf '%q' "$1"; }

echo "rounds: $rounds; ratio = other / pixwright (median [lowest - highest])"

# Every picture of the folder, largest first (names may hold spaces).
find "$corpus" -type f -iname '*.wpg' -printf '%s %p\n' | sort -rn > "$work/by-size"
all=()
while IFS= read -r line; do all+=("${line#* }"); done < "$work/by-size"
[ ${#all[@]} -gt 0 ] || { echo "no .wpg files in $corpus" >&2; exit 2; }
printf '%s\n' "${all[@]}" > "$work/all"

# Vector pictures: those whose dump draws no image.
vectors=()
for file in "${all[@]}"; do
  ((${#vectors[@]} < largest)) || break
  if ! "$pixwright" dump "$file" 2>/dev/null | grep -qi "^ *drawImage"; then vectors+=("$file"); fi
done

echo "== PNG, the ${#vectors[@]} largest vector pictures: wpg2svg | rsvg-convert"
for file in "${vectors[@]}"; do
  compare "$(basename "$file")" \
    "$(q "$pixwright") convert $(q "$file") $(q "$work/ours-@N@.png")" \
    "$wpg2svg $(q "$file") | $rsvg -o $(q "$work/theirs-@N@.png")" \
    "$(q "$pixwright") --version"
done | tee "$work/png-lines"
median_ratio < "$work/png-lines"

echo "== SVG, the same pictures: wpg2svg"
for file in "${vectors[@]}"; do
  compare "$(basename "$file")" \
    "$(q "$pixwright") convert $(q "$file") $(q "$work/ours-@N@.svg")" \
    "$wpg2svg $(q "$file") > $(q "$work/theirs-@N@.svg")"
done | tee "$work/svg-lines"
median_ratio < "$work/svg-lines"

echo "== PDF, the same pictures: wpg2svg | rsvg-convert -f pdf"
for file in "${vectors[@]}"; do
  compare "$(basename "$file")" \
    "$(q "$pixwright") convert $(q "$file") $(q "$work/ours-@N@.pdf")" \
    "$wpg2svg $(q "$file") | $rsvg -f pdf -o $(q "$work/theirs-@N@.pdf")"
done | tee "$work/pdf-lines"
median_ratio < "$work/pdf-lines"

typical=${all[$((${#all[@]} / 2))]}
echo "== PNG, the file of median size ($(stat -c %s "$typical") bytes): wpg2svg | rsvg-convert"
compare "$(basename "$typical")" \
  "$(q "$pixwright") convert $(q "$typical") $(q "$work/ours-@N@.png")" \
  "$wpg2svg $(q "$typical") | $rsvg -o $(q "$work/theirs-@N@.png")" \
  "$(q "$pixwright") --version"

# The same conversion against its floor, in the same rounds: a process that
# does nothing (/bin/true, started as every command here is), then
# peer_floor's steps in a fresh process of their own.
if [ -x "$floor" ]; then
  echo "== the file of median size against its floor (medians; peer_floor: read, decode, raster, first touch, deflate)"
  for ((round = 0; round < rounds; round++)); do
    if ((round % 2 == 0)); then
      a=$(timed "$(q "$pixwright") convert $(q "$typical") $(q "$work/ours-@N@.png")")
      b=$(timed /bin/true)
      steps=$("$floor" "$typical")
    else
      steps=$("$floor" "$typical")
      b=$(timed /bin/true)
      a=$(timed "$(q "$pixwright") convert $(q "$typical") $(q "$work/ours-@N@.png")")
    fi
    echo "$a $b $steps"
  done | awk '
    function median(v, n,   i, j, t) {
      for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    { n++; ours[n] = $1; failed += $2; start[n] = $3
      floor[n] = $3 + $5 + $6 + $7 + $8 + $9; ratio[n] = $1 / floor[n]
      for (k = 5; k <= 9; k++) part[k, n] = $k
      if (n == 1 || ratio[n] < lo) lo = ratio[n]; if (n == 1 || ratio[n] > hi) hi = ratio[n] }
    END { for (k = 5; k <= 9; k++) { for (i = 1; i <= n; i++) v[i] = part[k, i]; m[k] = median(v, n) / 1000 }
          printf "floor %.1f ms: start %.2f + read %.2f + decode %.2f + raster %.2f + first touch %.2f + deflate %.2f\n",
                 median(floor, n) / 1000, median(start, n) / 1000, m[5], m[6], m[7], m[8], m[9]
          printf "%-44s %6.2fx  [%5.2f - %5.2f]  pixwright %8.1f ms%s\n", "pixwright / floor (target: at most 1.2)",
                 median(ratio, n), lo, hi, median(ours, n) / 1000, failed ? "  (pixwright FAILED " failed "x)" : "" }'
else
  echo "== no peer_floor at $floor: the floor is left out"
fi

# gdk-pixbuf thumbnails of that file through this build's loader, against
# the same picture as a PNG (pixwright's, at its own size) through the PNG
# loader, with one loader cache and MIME database for both.
if [ -x "$thumbnailer" ] && [ -f "$pixbuf_cache" ]; then
  echo "== gdk-pixbuf-thumbnailer, the file of median size: WPG through our loader against the PNG of it (ratio = PNG / WPG)"
  "$pixwright" convert "$typical" "$work/typical.png"
  thumbnail_env="GDK_PIXBUF_MODULE_FILE=$(q "$pixbuf_cache") XDG_DATA_DIRS=$(q "$mime_dir"):/usr/local/share:/usr/share"
  cp "$typical" "$work/typical.wpg"
  for size in 128 256 512 1024; do
    compare "thumbnail of $size px" \
      "env $thumbnail_env $thumbnailer -s $size $(q "$work/typical.wpg") $(q "$work/thumb-wpg-@N@.png")" \
      "env $thumbnail_env $thumbnailer -s $size $(q "$work/typical.png") $(q "$work/thumb-png-@N@.png")"
  done
else
  echo "== no $thumbnailer or no loader cache at $pixbuf_cache: the thumbnails are left out"
fi

tiny=${all[$((${#all[@]} - 1))]}
echo "== pixwright info on the smallest file ($(stat -c %s "$tiny") bytes) against wpg2svg's whole conversion"
compare "$(basename "$tiny")" \
  "$(q "$pixwright") info $(q "$tiny")" \
  "$wpg2svg $(q "$tiny") > $(q "$work/theirs-@N@.svg")"

echo "== PNG, every file of the folder as one batch (pixwright with one job)"
# A fresh folder each round: a batch leaves the files it finds in place.
compare "batch of ${#all[@]} files" \
  "rm -rf $(q "$work/batch") && mkdir $(q "$work/batch") && $(q "$pixwright") convert -q -j 1 -r -o $(q "$work/batch") --format png $(q "$corpus")" \
  "while IFS= read -r f; do $wpg2svg \"\$f\" | $rsvg -o $(q "$work/theirs.png"); done < $(q "$work/all")"

if [ -n "$bitmaps" ]; then
  echo "== PNG, large 8-bit bitmaps at their own size: ImageMagick convert"
  for side in 4000 8000; do
    file=$bitmaps/bitmap-$side.wpg
    [ -f "$file" ] || { echo "missing: $file" >&2; continue; }
    # The 8000 x 8000 output is above pixwright's default pixel limit.
    compare "bitmap-$side.wpg" \
      "$(q "$pixwright") convert --dpi 400 --max-pixels $((side * side)) $(q "$file") $(q "$work/ours-@N@.png")" \
      "$magick $(q "$file") $(q "$work/theirs-@N@.png")"
  done
fi
