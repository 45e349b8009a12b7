#!/usr/bin/env bash
# check_pe_module.sh MODULE.mexw32
#
# The shipped shape of the Windows module: a 32-bit PE DLL whose export table
# is named "boxlerp.mexw32" and holds mexFunction alone; it imports the host
# operations from libmx.dll and libmex.dll, exactly as the .def files list
# them, and from no other DLL: no C runtime DLL, and no libgcc, libstdc++ or
# winpthread DLL that a user would have to ship beside it. Loading it runs
# none of its code.
set -euo pipefail
module=$1
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
dump=$($objdump -p "$module")
fail() { echo "$module: $*" >&2; exit 1; }

grep -q 'file format pei-i386' <<<"$dump" || fail "not a 32-bit x86 PE file"
grep -qE '^[[:space:]]+DLL$' <<<"$dump" || fail "not a DLL"

dll_name=$(awk '/^The Export Tables/ {f=1} f && $1 == "Name" {print $3; exit}' <<<"$dump")
[ "$dll_name" = "boxlerp.mexw32" ] || fail "export table names '$dll_name', not boxlerp.mexw32"
exports=$(awk '/^\[Ordinal\/Name Pointer\] Table/ {f=1; next} f && /^\t\[/ {print $NF} f && /^$/ {exit}' <<<"$dump")
[ "$exports" = "mexFunction" ] || fail "exports '$(echo $exports)', not exactly mexFunction"

# Loading runs none of the module's code: no entry point, no TLS callbacks.
entry=$(awk '$1 == "AddressOfEntryPoint" {print $2}' <<<"$dump")
[ "$((16#$entry))" -eq 0 ] || fail "has an entry point ($entry): loading it would run code"
tls=$(awk '/Thread Storage Directory/ {print $3}' <<<"$dump")
[ -z "$tls" ] || [ "$((16#$tls))" -eq 0 ] || fail "has a TLS directory"
# No writable data of its own (the import address table is the loader's).
writable=$($objdump -h "$module" | awk '/^ *[0-9]+ / {name=$2; getline; if ($0 !~ /READONLY/ && name != ".idata") print name}')
[ -z "$writable" ] || fail "has writable sections: $(echo $writable)"

# Imports per DLL, as "dll symbol" lines: the two host DLLs and nothing else.
imports=$(awk '
  /DLL Name:/ {dll = $3; next}
  dll != "" && /^\t[0-9a-f]+\t/ {print dll, $NF; next}
  /^$/ {dll = ""}' <<<"$dump" | sort -u)
dlls=$(awk '{print $1}' <<<"$imports" | sort -u | tr '\n' ' ')
[ "$dlls" = "libmex.dll libmx.dll " ] || fail "imports from '$dlls', not just libmex.dll and libmx.dll"

listed() {  # the operations the host-operations list puts in the given library
  sed -nE "s/^BOXLERP_HOST_OPERATION\\($1, [^,]+, ([A-Za-z_0-9]+),.*/\\1/p" "$root/hostapi/host_operations.h" | sort
}
for lib in libmx libmex; do
  want=$(listed "$lib")
  got=$(awk -v d="$lib.dll" '$1 == d {print $2}' <<<"$imports" | sort)
  [ "$got" = "$want" ] || fail "imports from $lib.dll differ from the host-operations list: $(diff <(echo "$want") <(echo "$got") | tr '\n' ' ')"
done

echo "DLL name: $dll_name; exports: $exports"
for dll in $dlls; do
  echo "imports from $dll: $(awk -v d="$dll" '$1 == d {print $2}' <<<"$imports" | tr '\n' ' ')"
done
