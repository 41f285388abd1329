#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the packages scripts/package.sh built with apt, runs the
# autopkgtest's tests (debian/tests/control) against them from the top of
# the tree as autopkgtest would, purges them, and checks that the purge
# left the file system as it found it. Needs root (it installs system-wide:
# run it where no other build's tests are running).
# Usage: scripts/package-install-check.sh [PACKAGE-DIR]   (default: build/package)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(realpath "${1:-build/package}")
if [ "$(id -u)" -ne 0 ]; then
  exec sudo -E bash "$0" "$dir"
fi
export DEBIAN_FRONTEND=noninteractive LC_ALL=C

mapfile -t debs < <(ls "$dir"/*.deb | grep -v -- '-dbgsym_')
packages=()
for deb in "${debs[@]}"; do packages+=("$(dpkg-deb -f "$deb" Package)"); done
for package in "${packages[@]}"; do
  if dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null | grep -qx installed; then
    echo "$package is installed already: purge it first" >&2
    exit 1
  fi
done

# Every file and link outside the package manager's own state and caches.
snapshot() {
  find /usr /etc /opt /var/lib -xdev \
    \( -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/lib/ucf \
       -o -path /var/lib/systemd -o -path /var/cache \) -prune -o ! -type d -print 2>/dev/null | sort
}
before=$(mktemp) after=$(mktemp) tmp=$(mktemp -d)
trap 'rm -rf "$before" "$after" "$tmp"' EXIT
snapshot >"$before"

# Another apt run on the machine holds the lock for a while at most.
apt=(apt-get -o DPkg::Lock::Timeout=600 -y -qq)
purge() { "${apt[@]}" purge "${packages[@]}" >/dev/null; }
"${apt[@]}" install --no-install-recommends "${debs[@]}" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log"; exit 1; }
echo "== installed: ${packages[*]}"

failed=0
tests=$(sed -n 's/^Tests: *//p' debian/tests/control | tr ',' ' ')
for test in $tests; do
  mkdir -p "$tmp/$test"
  if AUTOPKGTEST_TMP=$tmp/$test "debian/tests/$test" >"$tmp/$test.log" 2>&1; then
    echo "== autopkgtest $test: pass ($(tail -n 1 "$tmp/$test.log"))"
  else
    cat "$tmp/$test.log"; echo "== autopkgtest $test: FAIL"; failed=1
  fi
done

purge
snapshot >"$after"
# What is new and belongs to no package is what the purge left; what is new
# and belongs to a package came from another apt run meanwhile.
comm -13 "$before" "$after" >"$tmp/added"
tr '\n' '\0' <"$tmp/added" | xargs -0 -r dpkg-query -S 2>/dev/null |
  sed -n 's|^[^/]*: \(/.*\)$|\1|p' | sort -u >"$tmp/owned" || true
comm -23 "$tmp/added" "$tmp/owned" >"$tmp/left"
comm -23 "$before" "$after" >"$tmp/removed"
if [ -s "$tmp/left" ] || [ -s "$tmp/removed" ]; then
  echo "== the purge left the file system changed:"
  sed 's/^/left: /' "$tmp/left"; sed 's/^/gone: /' "$tmp/removed"; failed=1
else
  echo "== purged: no file left"
fi
exit "$failed"
