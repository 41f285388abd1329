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
export DEBIAN_FRONTEND=noninteractive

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

purge() { apt-get purge -y -qq "${packages[@]}" >/dev/null; }
apt-get install -y -qq --no-install-recommends "${debs[@]}" >"$tmp/install.log" 2>&1 ||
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
if ! diff "$before" "$after" >"$tmp/diff"; then
  echo "== the purge left the file system changed:"; cat "$tmp/diff"; failed=1
else
  echo "== purged: no file left"
fi
exit "$failed"
