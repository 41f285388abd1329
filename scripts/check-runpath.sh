#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when an ELF file below the given folders has a RUNPATH or RPATH
# entry the dynamic loader would resolve against the current folder: an
# empty entry (a leading, trailing or doubled colon) or a relative path.
# Entries must be absolute or start with $ORIGIN.
# Usage: check-runpath.sh FOLDER...
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 FOLDER..." >&2; exit 2; }
elves=0 with=0 bad=0
while IFS= read -r -d '' file; do
  [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] || continue
  elves=$((elves + 1))
  paths=$(readelf -d "$file" 2>/dev/null | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]$/\2/p')
  [ -n "$paths" ] || continue
  with=$((with + 1))
  while IFS= read -r path; do
    # Every entry, the empty ones included.
    rest=$path
    while :; do
      entry=${rest%%:*}
      case $entry in
        /* | '$ORIGIN' | '$ORIGIN/'* | '${ORIGIN}' | '${ORIGIN}/'*) ;;
        *) echo "$file: RUNPATH [$path] has the entry '$entry', the current folder or relative to it"
           bad=$((bad + 1)) ;;
      esac
      [[ $rest == *:* ]] || break
      rest=${rest#*:}
    done
  done <<<"$paths"
done < <(find "$@" -type f -print0)
[ "$elves" -gt 0 ] || { echo "no ELF file below $*" >&2; exit 1; }
echo "$elves ELF files, $with with a RUNPATH, $bad bad entries"
[ "$bad" -eq 0 ]
