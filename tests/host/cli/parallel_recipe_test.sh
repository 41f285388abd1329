#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the README's many-machines recipe as written, with GNU parallel's
# local jobs in place of the hosts, over a generated tree of a few hundred
# pictures, and checks the merged report against the outputs; then runs it
# again, which must resume: every output kept, only the failures tried.
# Usage: parallel_recipe_test.sh PIXWRIGHT README EXAMPLES_FOLDER WORK_FOLDER
# Exits 77 (skipped) only when GNU parallel is not installed.
set -euo pipefail
pixwright=$1 readme=$2 examples=$3 work=$4

if ! command -v parallel >/dev/null || ! command -v jq >/dev/null; then
  echo "SKIPPED: GNU parallel or jq is not installed (scripts/install-deps.sh installs them)"
  exit 77
fi

# The recipe: the first indented block of the section, its hosts made local.
recipe=$(sed -n '/^### Many files, many machines/,/^##/p' "$readme" |
         awk '/^    / { on = 1; print substr($0, 5); next } on { exit }')
grep -q '^hosts=' <<<"$recipe" || { echo "FAIL: no recipe in the README"; exit 1; }
recipe=$(sed 's|^hosts=.*|hosts=4/:|' <<<"$recipe")

rm -rf "$work"
mkdir -p "$work/bin" "$work/home/.parallel"
touch "$work/home/.parallel/will-cite"
ln -s "$pixwright" "$work/bin/pixwright"
cd "$work"
pictures=0
for folder in ANIMALS ANIMALS/BIRDS SIGNS MAPS/EUROPE MAPS/ASIA PEOPLE; do
  mkdir -p "clipart/$folder"
  for i in $(seq 1 25); do
    cp "$examples/shapes-v1.wpg" "clipart/$folder/V1-$i.WPG"
    cp "$examples/shapes-v2.wpg" "clipart/$folder/v2 $i.wpg"
    pictures=$((pictures + 2))
  done
done
head -c 40 "$examples/shapes-v2.wpg" >clipart/SIGNS/CUT.WPG    # damaged
echo "notes, not a picture" >clipart/PEOPLE/NOTES.WPG           # not a WPG picture
echo "notes" >clipart/README.TXT                                # not in the list
files=$((pictures + 2))
echo "tree: $files files ($pictures pictures)"

run() {
  local start status=0
  start=$(date +%s%N)
  # As typed at a prompt: a shard with a failure does not stop the lines after it.
  (PATH="$work/bin:$PATH" HOME="$work/home" bash -c "$recipe" >"$work/out.txt" 2>"$work/err.txt") || status=$?
  local ms=$((($(date +%s%N) - start) / 1000000))
  echo "recipe run $1: $((ms / 1000)).$(printf %03d $((ms % 1000))) s, exit $status"
}
# What the merged report says, checked against the tree and the outputs.
check() {
  python3 - "$work" "$1" <<'PY'
import json, os, sys
work, run = sys.argv[1], sys.argv[2]
lines = [json.loads(l) for l in open(os.path.join(work, "report.jsonl"))]
files = [l for l in lines if "summary" not in l]
summaries = [l["summary"] for l in lines if "summary" in l]
listed = sorted(open(os.path.join(work, "clipart.list"), "rb").read().rstrip(b"\0").split(b"\0"))
bad = []
if len(summaries) != 32: bad.append(f"{len(summaries)} summaries, not 32")
if sorted(f["input"].encode() for f in files) != listed: bad.append("the report's inputs are not the list")
want_failed = {"clipart/SIGNS/CUT.WPG": ("damaged", 3), "clipart/PEOPLE/NOTES.WPG": ("not-wpg", 6)}
for f in files:
    if f["input"] in want_failed:
        if (f["status"], f["reason"], f["exitCode"]) != ("failed",) + want_failed[f["input"]]: bad.append(str(f))
        continue
    want = ("converted", None) if run == "1" else ("skipped", "exist")
    if (f["status"], f["reason"]) != want: bad.append(str(f))
    below = f["input"][len("clipart/"):]
    if f["output"] != "png/" + below.rsplit(".", 1)[0] + ".png": bad.append("output " + str(f))
    with open(os.path.join(work, f["output"]), "rb") as png:
        if png.read(8) != b"\x89PNG\r\n\x1a\n": bad.append("not a PNG: " + f["output"])
converted = sum(s["converted"] for s in summaries)
skipped = sum(s["skipped"] for s in summaries)
print(f"run {run}: {len(files)} lines, {converted} converted, {skipped} skipped, "
      f"{sum(s['failed'] for s in summaries)} failed, exit codes {sorted({s['exitCode'] for s in summaries})}")
for b in bad[:10]: print("FAIL:", b)
sys.exit(1 if bad else 0)
PY
}

status=0
run 1
check 1 || status=1
[ "$(sort out.txt)" = "$(printf '3\tdamaged\tclipart/SIGNS/CUT.WPG\n6\tnot-wpg\tclipart/PEOPLE/NOTES.WPG')" ] ||
  { echo "FAIL: the jq line printed other failures:"; cat out.txt; status=1; }
head -3 report.jsonl
run 2
check 2 || status=1
exit $status
