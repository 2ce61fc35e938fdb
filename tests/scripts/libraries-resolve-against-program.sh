#!/usr/bin/env bash
# The libraries the program loads on first use take part of the views from the program itself. The
# program's link keeps only what the program uses, so a piece that only a library needs would be
# missing at run time, when the library is first loaded; the tests link the libraries directly and
# would never notice. This lists every symbol a library needs that neither the program nor the
# library's own dependencies define.
# Usage: libraries-resolve-against-program.sh <program> <library>...
set -euo pipefail
program="$1"; shift
names() { sed 's/@.*//' | sort -u; }
from_program=$(nm -D --defined-only "$program" | awk '{ print $3 }' | names)
status=0
for library in "$@"; do
  needed=$(nm -D --undefined-only "$library" | awk '$1 == "U" { print $2 }' | names)
  defined=$( { printf '%s\n' "$from_program"
               ldd "$library" | awk '/=>/ && $3 ~ /^\// { print $3 }' | xargs -r -n1 nm -D --defined-only |
                 awk '{ print $3 }'; } | names)
  missing=$(comm -23 <(printf '%s\n' "$needed") <(printf '%s\n' "$defined") | grep . || true)
  if [ -n "$missing" ]; then
    echo "$(basename "$library") would not load: the program does not define"
    printf '%s\n' "$missing" | c++filt | sed 's/^/  /'
    status=1
  fi
done
exit $status
