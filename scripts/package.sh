#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages from debian/ (dpkg-buildpackage -us -uc -b) in
# a clean copy of the tree's files, and checks them with lintian. The
# packages, .changes and .buildinfo land in build/package.
#   scripts/package.sh            build and check
#   scripts/package.sh --install  then, as root: install them with apt, run
#                                 the autopkgtest's commands (debian/tests)
#                                 against them, purge them, and check that
#                                 the purge left no file behind
# It needs debhelper, devscripts and lintian (scripts/install-deps.sh test).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
out=$top/build/package
jobs=${OWPG_JOBS:-$(nproc 2>/dev/null || echo 2)}

install_check=0
case ${1:-} in
  "") ;;
  --install) install_check=1 ;;
  *) echo "usage: scripts/package.sh [--install]" >&2; exit 1 ;;
esac

# A copy of what a clone holds (tracked files, with their edits, and new
# files git does not ignore): no build tree, no stray files. dpkg-buildpackage
# writes the packages into the copy's parent folder.
rm -rf "$out"
mkdir -p "$out/src"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
  tar --null -T - -cf - | tar -xf - -C "$out/src"

start=$SECONDS
(cd "$out/src" && DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" \
  dpkg-buildpackage -us -uc -b >"$out/build.log" 2>&1) ||
  { tail -n 60 "$out/build.log"; echo "dpkg-buildpackage failed: build/package/build.log"; exit 1; }
rm -rf "$out/src"
if grep -q "dpkg-gensymbols: warning" "$out/build.log"; then
  echo "== the symbols files miss what the libraries export (add the lines):"
  sed -n '/dpkg-gensymbols: warning/,/^dh_makeshlibs/p' "$out/build.log" | grep -v '^dh_'
fi
echo "== packages built in $((SECONDS - start)) s:"
(cd "$out" && ls -1 ./*.deb)

changes=$(ls "$out"/*.changes)
# No errors, and no warning at all (--pedantic shows the rest; the
# overrides in debian/ say why each one stays).
lintian --pedantic --fail-on error,warning --tag-display-limit 0 "$changes" | tee "$out/lintian.log"
echo "== lintian: $(grep -c '^[EW]:' "$out/lintian.log" || true) errors and warnings," \
     "$(grep -c '^[IPX]:' "$out/lintian.log" || true) other tags"

# Every ELF file built with the hardening dpkg-buildflags asks for
# (Debian 12's dpkg has no control-flow protection flags to ask with).
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
for deb in "$out"/*.deb; do
  case $deb in *-dbgsym_*) ;; *) dpkg-deb -x "$deb" "$unpacked" ;; esac
done
# A file whose every fortifiable call copies into memory of a size the
# compiler cannot know (a small plug-in's memmove into a heap block) has no
# call to protect, which hardening-check reports as "only unprotected
# functions found" though it was built with _FORTIFY_SOURCE; every other
# check still holds for it, and it is named.
elves=0
unprovable=0
while IFS= read -r file; do
  [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] || continue
  if ! report=$(hardening-check --quiet --nocfprotection "$file"); then
    if printf '%s\n' "$report" | grep -q 'Fortify Source functions: no, only unprotected' &&
       hardening-check --quiet --nocfprotection --nofortify "$file" >/dev/null; then
      echo "== hardening-check: ${file#"$unpacked"}: no fortifiable call of a known size"
      unprovable=$((unprovable + 1))
    else
      printf '%s\n' "$report"
      exit 1
    fi
  fi
  elves=$((elves + 1))
done < <(find "$unpacked" -type f)
echo "== hardening-check: $elves ELF files hardened ($unprovable with no fortifiable call of a known size)"
# No RUNPATH entry that the loader would resolve against the current folder.
runpaths=$(bash scripts/check-runpath.sh "$unpacked") || { printf '%s\n' "$runpaths"; exit 1; }
echo "== RUNPATH: $runpaths"

[ "$install_check" -eq 1 ] || exit 0
exec bash scripts/package-install-check.sh "$out"
