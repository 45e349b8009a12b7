#!/usr/bin/env bash
# The host operations are written down four times: declared in
# hostapi/mex_api.h, listed in the Windows .def files and in the Mac text
# stubs. All must name the same operations, in the same libraries.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

declared() {  # names declared in the header with the given prefix
  grep -oE '\b(mx|mex)[A-Za-z_0-9]*\(' "$root/hostapi/mex_api.h" | tr -d '(' | grep -E "^$1" | sort -u
}
def_exports() { sed -e 's/;.*//' "$1" | awk 'f && NF {print $1} /^EXPORTS/ {f=1}' | sort -u; }
tbd_symbols() { grep -oE 'symbols: *\[[^]]*\]' "$1" | sed -e 's/.*\[//' -e 's/\]//' | tr ',' '\n' | tr -d ' ' | sed '/^$/d' | sort -u; }

status=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    echo "$1 differs from the header:"; diff <(echo "$2") <(echo "$3") || true
    status=1
  fi
}
mx=$(declared 'mx[A-Z]')
mex=$(declared 'mex[A-Z]')
check platform/win32/libmx.def "$mx" "$(def_exports "$root/platform/win32/libmx.def")"
check platform/win32/libmex.def "$mex" "$(def_exports "$root/platform/win32/libmex.def")"
check platform/mac/stubs/libmx.tbd "$mx" "$(tbd_symbols "$root/platform/mac/stubs/libmx.tbd" | sed 's/^_//')"
check platform/mac/stubs/libmex.tbd "$mex" "$(tbd_symbols "$root/platform/mac/stubs/libmex.tbd" | sed 's/^_//')"
[ $status -eq 0 ] && echo "host lists agree: $(echo "$mx" | wc -l) mx operations, $(echo "$mex" | wc -l) mex operation"
exit $status
