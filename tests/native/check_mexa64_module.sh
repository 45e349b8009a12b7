#!/usr/bin/env bash
# check_mexa64_module.sh MODULE
#
# The shipped shape of the Linux module: a 64-bit x86-64 ELF shared object
# that exports mexFunction alone; names the host's libmx.so and libmex.so
# as needed, and otherwise only the C runtime's libm and libc, with no
# search path of its own (the host finds its libraries); imports exactly
# the host operations of the 64-bit-size interface under the Linux host's
# plain names, unversioned, and nothing but ceil or floor besides; no load
# or unload hooks, no text relocations, no writable data, no executable
# stack.
set -euo pipefail
module=$1
. "$(dirname "${BASH_SOURCE[0]}")/../host_operations.sh"
fail() { echo "$module: $*" >&2; exit 1; }

header=$(readelf -h "$module")
grep -qE 'Class:[[:space:]]+ELF64' <<<"$header" || fail "not a 64-bit ELF file"
grep -qE 'Machine:[[:space:]]+Advanced Micro Devices X86-64' <<<"$header" || fail "not x86-64"
grep -qE 'Type:[[:space:]]+DYN' <<<"$header" || fail "not a shared object"

exports=$(nm -D --defined-only "$module" | awk '{print $3}' | sort)
[ "$exports" = "mexFunction" ] || fail "exports '$(echo $exports)', not exactly mexFunction"

dynamic=$(readelf -d "$module")
needed=$(awk '/\(NEEDED\)/ {gsub(/[][]/, "", $5); print $5}' <<<"$dynamic" | tr '\n' ' ')
case "$needed" in
  "libmx.so libmex.so libm.so.6 " | "libmx.so libmex.so libm.so.6 libc.so.6 ") ;;
  *) fail "needs '$needed', not libmx.so libmex.so and the C runtime" ;;
esac
if grep -qE '\((RPATH|RUNPATH)\)' <<<"$dynamic"; then fail "has a library search path of its own"; fi
if grep -qE '\((INIT|FINI|INIT_ARRAY|FINI_ARRAY|PREINIT_ARRAY|TEXTREL)\)' <<<"$dynamic"; then
  fail "has load or unload hooks, or text relocations"
fi
grep -qE 'FLAGS.*TEXTREL' <<<"$dynamic" && fail "has text relocations"

# Host operations are unversioned (the host's own libraries carry none);
# the C runtime's are.
undefined=$(nm -D --undefined-only "$module" | awk '{print $2}' | sort)
host=$(grep -E '^(mx|mex)[A-Z]' <<<"$undefined" || true)
plain=$( (host_operations libmx 64; host_operations libmex 64) | sed 's/_730$//' | sort)
[ "$host" = "$plain" ] || fail "host imports differ from the 64-bit-size host operations: $(diff <(echo "$plain") <(echo "$host") | tr '\n' ' ')"
others=$(grep -vE '^(mx|mex)[A-Z]' <<<"$undefined" || true)
for sym in $others; do
  case "$sym" in
    ceil@GLIBC_*|floor@GLIBC_*) ;;
    *) fail "imports $sym, which is neither a host operation nor ceil or floor" ;;
  esac
done

writable=$(nm "$module" | awk '$2 ~ /^[dDbB]$/ && $3 != "_DYNAMIC" && $3 != "_GLOBAL_OFFSET_TABLE_" {print $3}')
[ -z "$writable" ] || fail "has writable data: $writable"
stack=$(readelf -lW "$module" | awk '$1 == "GNU_STACK" {print $7}')
[ "$stack" = "RW" ] || fail "asks for an executable stack ($stack)"

echo "exports: $exports; needs: $needed"
echo "imports: $(echo $host $others)"
