#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the Containerfile where no container runtime runs, with its own
# steps: the packages its apt-get install names (read from the Containerfile)
#   1. resolve against a system with nothing installed, from the Debian
#      archive and the packages scripts/package.sh built (apt-get --simulate
#      with an empty dpkg status: the whole dependency closure must exist);
#   2. unpacked with dpkg -x into a fresh root, run as the entry point with
#      the Containerfile's batch example, on this system's libraries (the
#      same Debian release as the image), with only the root's own libraries
#      and filter module of owpg.
# Building the real image (debootstrap) would take minutes and the network;
# this takes seconds and fails on the same mistakes: a package missing from
# the list, a dependency that does not exist, an entry point that does not
# find its libraries or filter.
# Usage: scripts/container-check.sh [PACKAGE-DIR]   (default: build/package)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(realpath "${1:-build/package}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "container check: $*" >&2; exit 1; }

# The apt-get install line, continuation lines joined.
line=$(sed -e ':a' -e '/\\$/N; s/\\\n//; ta' Containerfile | grep -m1 '^RUN .*apt-get install')
args=$(sed -e 's/.*apt-get install//' -e 's/&&.*//' <<<"$line")
entry=$(sed -n 's/^ENTRYPOINT \["\([^"]*\)".*/\1/p' Containerfile)
[ -n "$entry" ] || fail "no ENTRYPOINT"
debs=() archive=()
set -f
for word in $args; do
  case $word in
    -*) ;;
    /tmp/owpg/*)
      pattern=${word#/tmp/owpg/}
      # shellcheck disable=SC2206
      set +f
      found=("$dir"/$pattern)
      set -f
      [ -e "${found[0]}" ] || fail "no package $pattern in $dir"
      debs+=("${found[@]}") ;;
    *) archive+=("$word") ;;
  esac
done
set +f
[ ${#debs[@]} -gt 0 ] || fail "the Containerfile installs none of the built packages"

: >"$work/status"
# (apt-get keeps its lists; only the status it reads is the empty one.)
apt-get --simulate -o Dir::State::status="$work/status" -o APT::Get::List-Cleanup=false \
  install --no-install-recommends "${debs[@]}" "${archive[@]}" >"$work/resolve.log" 2>&1 ||
  { cat "$work/resolve.log"; fail "the packages do not resolve on an empty system"; }
echo "== resolved on an empty system: $(grep -c '^Inst ' "$work/resolve.log") packages to install"

root=$work/root
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$root"; done
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
program=$root/usr/bin/$entry
[ -x "$program" ] || fail "the entry point $entry is not in the packages"
unset PIXWRIGHT_FILTER_PATH
export LD_LIBRARY_PATH=$root/usr/lib/$multiarch
# The root's libraries are the ones loaded, not any installed on this system.
ldd "$program" | grep -q "$root/usr/lib/$multiarch/libowpg-platform" || fail "$entry does not load the root's libraries"
mkdir -p "$work/in/ANIMALS"
cp examples/*.wpg "$work/in/ANIMALS/"
"$program" convert -o "$work/out" -r --skip-existing "$work/in" || fail "the batch example failed"
converted=$(find "$work/out" -name '*.png' | wc -l)
[ "$converted" -eq "$(ls examples/*.wpg | wc -l)" ] || fail "the batch wrote $converted pictures"
"$program" --help >/dev/null || fail "$entry --help"
echo "== the entry point converted $converted pictures from the unpacked root"
