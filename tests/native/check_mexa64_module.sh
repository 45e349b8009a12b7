#!/usr/bin/env bash
# check_mexa64_module.sh MODULE
#
# The shipped shape of the Linux module: a 64-bit x86-64 ELF shared object
# that exports mexFunction alone; names the host's libmx.so and libmex.so
# as needed, and otherwise only the C runtime's libm and libc, with no
# search path of its own (the host finds its libraries); imports exactly
# the host operations of the 64-bit-size interface under the Linux host's
# plain names, the three size operations at libmx.so's version v7.3 (where
# the host keeps their 64-bit forms) and the rest unversioned, and nothing
# but ceil or floor besides; no load or unload hooks, no text relocations,
# no writable data but the processor answer kept once per process, no
# executable stack.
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

# The size operations ask for v7.3: an unversioned reference would bind the
# oldest definition of the name, the 32-bit form in a host that keeps one.
# The other host operations carry no version; the C runtime's do.
sizes_version=v7.3
undefined=$(nm -D --undefined-only "$module" | awk '{print $2}' | sort)
host=$(grep -E '^(mx|mex)[A-Z]' <<<"$undefined" || true)
expected=$( (host_operations libmx 64; host_operations libmex 64) |
  sed "s/_730\$/@$sizes_version/" | sort)
[ "$host" = "$expected" ] || fail "host imports differ from the 64-bit-size host operations: $(diff <(echo "$expected") <(echo "$host") | tr '\n' ' ')"
# Every version the module needs, as file:version: the one of libmx.so,
# none of libmex.so, and the C runtime's own.
needs=$(readelf -VW "$module" | awk '
  /^Version needs section/ {in_needs = 1; next}
  /^Version (symbols|definition) section/ {in_needs = 0}
  in_needs && / File: / {for (i = 1; i < NF; i++) if ($i == "File:") file = $(i + 1)}
  in_needs && / Name: / {for (i = 1; i < NF; i++) if ($i == "Name:") print file ":" $(i + 1)}')
grep -qx "libmx.so:$sizes_version" <<<"$needs" || fail "has no version need libmx.so: $sizes_version (needs: $(echo $needs))"
for need in $needs; do
  case "$need" in
    "libmx.so:$sizes_version" | libm.so.6:GLIBC_* | libc.so.6:GLIBC_*) ;;
    *) fail "needs version $need, which is neither libmx.so's $sizes_version nor the C runtime's" ;;
  esac
done
others=$(grep -vE '^(mx|mex)[A-Z]' <<<"$undefined" || true)
for sym in $others; do
  case "$sym" in
    ceil@GLIBC_*|floor@GLIBC_*) ;;
    *) fail "imports $sym, which is neither a host operation nor ceil or floor" ;;
  esac
done

writable=$(nm "$module" | awk '$2 ~ /^[dDbB]$/ && $3 != "_DYNAMIC" && $3 != "_GLOBAL_OFFSET_TABLE_" && $3 != "_ZN12_GLOBAL__N_110keptAnswerE" {print $3}')
[ -z "$writable" ] || fail "has writable data: $writable"
stack=$(readelf -lW "$module" | awk '$1 == "GNU_STACK" {print $7}')
[ "$stack" = "RW" ] || fail "asks for an executable stack ($stack)"

echo "exports: $exports; needs: $needed"
echo "imports: $(echo $host $others)"
echo "version needs: $(echo $needs)"
