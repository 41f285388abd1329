#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a fresh prefix; checks that every installed ELF
# file finds the project's libraries in that prefix (not in the build tree
# or the system), that the installed pixwright converts the examples with
# the installed filter, that no RUNPATH entry is empty or relative, and
# that gdk-pixbuf takes the installed loader; then
# uninstalls and finds no file left.
# Usage: install_test.sh CMAKE BUILD-DIR EXAMPLES LIBDIR PIXBUF-LOADER-DIR QUERY-LOADERS PROGRAM-ENV
#                        CHECK-RUNPATH
set -euo pipefail
cmake=$1 build=$2 examples=$3 libdir=$4 loader_dir=$5 query_loaders=$6 program_env=$7 check_runpath=$8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*"; exit 1; }

# Component by component, each with its own manifest: other tests install
# this build at the same time, and each plain install rewrites
# install_manifest.txt. Together the components are the whole install.
mapfile -t components < <(find "$build" -name cmake_install.cmake -exec \
  grep -ohE 'CMAKE_INSTALL_COMPONENT STREQUAL "[^"]+"' {} + | sed 's/.*"\(.*\)"/\1/' | sort -u)
[ ${#components[@]} -gt 0 ] || fail "no install components found"
: >"$work/manifest"
for component in "${components[@]}"; do
  "$cmake" --install "$build" --prefix "$prefix" --component "$component" >"$work/install.log" ||
    { cat "$work/install.log"; fail "cmake --install --component $component"; }
  cat "$build/install_manifest_$component.txt" >>"$work/manifest"
  echo >>"$work/manifest"
done
sed -i '/^$/d' "$work/manifest"
[ -x "$prefix/bin/pixwright" ] || fail "no bin/pixwright"
[ -f "$prefix/$libdir/pixwright/filters/owpg.so" ] || fail "no filter module"

# What the manifest lists is what is in the prefix, besides the MIME
# database the install brought up to date.
diff <(sort "$work/manifest") <(find "$prefix" ! -type d | grep -v "^$prefix/share/mime/[^p]" | sort) ||
  fail "the manifest and the prefix differ"

elves=0
while IFS= read -r file; do
  [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] || continue
  elves=$((elves + 1))
  deps=$(env -u LD_LIBRARY_PATH ldd "$file" 2>&1) || fail "ldd $file: $deps"
  if grep -q "not found" <<<"$deps"; then fail "$file: $deps"; fi
  while read -r name _ path _; do
    case $name in libowpg-*)
      case $path in "$prefix"/*) ;; *) fail "$file loads $name from $path" ;; esac ;;
    esac
  done <<<"$deps"
done < <(find "$prefix" -type f)
[ "$elves" -ge 4 ] || fail "only $elves ELF files installed"
bash "$check_runpath" "$prefix" || fail "a RUNPATH of the install resolves against the current folder"

unset PIXWRIGHT_FILTER_PATH
cd "$work"
for picture in "$examples"/*.wpg; do
  name=$(basename "$picture" .wpg)
  "$prefix/bin/pixwright" convert "$picture" "$name.png" || fail "convert $picture"
  [ "$(head -c 8 "$name.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$name.png is no PNG"
done
"$prefix/bin/pixwright" --help >/dev/null || fail "pixwright --help"

# gdk-pixbuf-query-loaders skips a loader it cannot load: this one must be listed.
if [ -n "$loader_dir" ] && [ -x "$query_loaders" ]; then
  case $loader_dir in /*) fail "the loader folder is outside the prefix: $loader_dir" ;; esac
  # shellcheck disable=SC2086
  cache=$(env $program_env GDK_PIXBUF_MODULEDIR="$prefix/$loader_dir" "$query_loaders")
  grep -q '"wpg"' <<<"$cache" || fail "gdk-pixbuf-query-loaders skipped the loader: $cache"
fi

"$cmake" -DOWPG_INSTALL_MANIFEST="$work/manifest" -P "$build/owpg_uninstall.cmake" >"$work/uninstall.log" ||
  { cat "$work/uninstall.log"; fail "uninstall"; }
left=$(find "$prefix" ! -type d)
[ -z "$left" ] || fail "left after the uninstall: $left"
echo "installed ${#components[@]} components, $(wc -l <"$work/manifest") files ($elves ELF), converted $(ls "$work"/*.png | wc -l) examples, uninstalled"
