#!/usr/bin/env bash
# check_pe_module.sh MODULE.mexw32|MODULE.mexw64
#
# The shipped shape of a Windows module: a PE DLL (32-bit x86 for .mexw32,
# PE32+ x86-64 for .mexw64) whose export table is named after the file and
# holds mexFunction alone; it imports the host operations of its size
# interface (the *_700 forms on 32-bit, the *_730 forms on 64-bit) from
# libmx.dll and libmex.dll, exactly as the host-operations list has them,
# and from no other DLL: no C runtime DLL, and no libgcc, libstdc++ or
# winpthread DLL that a user would have to ship beside it. Loading it runs
# none of its code, and it has no writable data but one word (the processor
# answer kept once per process). It can be loaded away from
# its preferred base: it has a base relocation table, its relocations are
# not marked stripped, and its DLL characteristics say dynamic base and NX
# compatible (and, on 64-bit, high-entropy VA). The 64-bit module also
# carries unwind data for all its code (check_pe_unwind.sh).
set -euo pipefail
module=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../host_operations.sh"
name=$(basename "$module")
case "$name" in
  *.mexw32) format=pei-i386 sizes=32 fixup=HIGHLOW characteristics="DYNAMIC_BASE NX_COMPAT"
            objdump=${OBJDUMP:-i686-w64-mingw32-objdump} ;;
  *.mexw64) format=pei-x86-64 sizes=64 fixup=DIR64 characteristics="HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT"
            objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump} ;;
  *) echo "$module: not a .mexw32 or .mexw64 file" >&2; exit 1 ;;
esac
dump=$($objdump -p "$module")
fail() { echo "$module: $*" >&2; exit 1; }

grep -q "file format $format\$" <<<"$dump" || fail "not a $format file"
grep -qE '^[[:space:]]+DLL$' <<<"$dump" || fail "not a DLL"

dll_name=$(awk '/^The Export Tables/ {f=1} f && $1 == "Name" {print $3; exit}' <<<"$dump")
[ "$dll_name" = "$name" ] || fail "export table names '$dll_name', not $name"
exports=$(awk '/^\[Ordinal\/Name Pointer\] Table/ {f=1; next} f && /^\t\[/ {print $NF} f && /^$/ {exit}' <<<"$dump")
[ "$exports" = "mexFunction" ] || fail "exports '$(echo $exports)', not exactly mexFunction"

# Loading runs none of the module's code: no entry point, no TLS callbacks.
entry=$(awk '$1 == "AddressOfEntryPoint" {print $2}' <<<"$dump")
[ "$((16#$entry))" -eq 0 ] || fail "has an entry point ($entry): loading it would run code"
tls=$(awk '/Thread Storage Directory/ {print $3}' <<<"$dump")
[ -z "$tls" ] || [ "$((16#$tls))" -eq 0 ] || fail "has a TLS directory"
# No writable data of its own (the import address table is the loader's)
# but the processor answer kept once per process: one word, zero-filled at
# load, which the linker makes a .bss of one aligned 16-byte unit.
writable=$($objdump -h "$module" | awk '/^ *[0-9]+ / {name=$2; size=$3; getline
  if ($0 !~ /READONLY/ && name != ".idata") print name, size, ($0 ~ /CONTENTS/ ? "filled" : "zero")}' |
  while read -r name size fill; do
    [ "$name" = .bss ] && [ "$fill" = zero ] && [ "$((16#$size))" -le 16 ] || echo "$name"
  done)
[ -z "$writable" ] || fail "has writable sections: $(echo $writable)"

# Relocatable: a base relocation table that the directory names in full,
# made of blocks of whole-word fixups of this machine's kind (or padding),
# and no "relocations stripped" mark, which would forbid moving it.
read -r reloc_rva reloc_size < <(awk '/Base Relocation Directory/ {print $3, $4}' <<<"$dump")
[ "$((16#$reloc_size))" -gt 0 ] || fail "has no base relocation table: a loader may refuse to move it from its preferred base"
reloc_section=$($objdump -h "$module" | awk '$2 == ".reloc" {print $3}')
[ -n "$reloc_section" ] || fail "has no .reloc section"
blocks=$(awk '/^Virtual Address: .* Chunk size/ {sum += $6} END {print sum + 0}' <<<"$dump")
[ "$blocks" -eq "$((16#$reloc_size))" ] || fail "relocation blocks of $blocks bytes in a directory of $((16#$reloc_size))"
kinds=$(awk '/^\treloc / {print $NF}' <<<"$dump" | sort -u | tr '\n' ' ')
for kind in $kinds; do
  [ "$kind" = "$fixup" ] || [ "$kind" = ABSOLUTE ] || fail "has $kind relocations; a $format module has only $fixup ones"
done
flags=$(awk '/^Characteristics/ {f=1; next} f && /^$/ {exit} f' <<<"$dump")
! grep -q "relocations stripped" <<<"$flags" || fail "is marked relocations stripped"
dll_flags=$(awk '/^DllCharacteristics/ {f=1; next} f && /^\t\t/ {print $1; next} f {exit}' <<<"$dump" | tr '\n' ' ')
for flag in $characteristics; do
  grep -qw "$flag" <<<"$dll_flags" || fail "DLL characteristics '$dll_flags' lack $flag"
done

# Imports per DLL, as "dll symbol" lines: the two host DLLs and nothing else.
imports=$(awk '
  /DLL Name:/ {dll = $3; next}
  dll != "" && /^\t[0-9a-f]+\t/ {print dll, $NF; next}
  /^$/ {dll = ""}' <<<"$dump" | sort -u)
dlls=$(awk '{print $1}' <<<"$imports" | sort -u | tr '\n' ' ')
[ "$dlls" = "libmex.dll libmx.dll " ] || fail "imports from '$dlls', not just libmex.dll and libmx.dll"

for lib in libmx libmex; do
  want=$(host_operations "$lib" "$sizes")
  got=$(awk -v d="$lib.dll" '$1 == d {print $2}' <<<"$imports" | sort)
  [ "$got" = "$want" ] || fail "imports from $lib.dll differ from the $sizes-bit-size host operations: $(diff <(echo "$want") <(echo "$got") | tr '\n' ' ')"
done
[ "$sizes" = 32 ] || bash "$here/check_pe_unwind.sh" "$objdump" "$module"

echo "DLL name: $dll_name; exports: $exports"
echo "relocation table: $((16#$reloc_size)) bytes (${kinds% }); DLL characteristics: ${dll_flags% }"
for dll in $dlls; do
  echo "imports from $dll: $(awk -v d="$dll" '$1 == d {print $2}' <<<"$imports" | tr '\n' ' ')"
done
