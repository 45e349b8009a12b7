#!/usr/bin/env bash
# check_macho_unwind.sh ARCH MODULE
#
# Every function of a Mac bundle has unwind information that the platform's
# unwinder finds, so a host that ends a call by unwinding can step through
# any of the module's frames: each function start (LC_FUNCTION_STARTS) lies
# inside the __unwind_info index with an encoding (x86_64 and arm64; a
# DWARF-mode one names an FDE of __eh_frame that covers it), or inside an
# FDE of __eh_frame (i386, whose linker writes no __unwind_info). Read with
# the LLVM tools, not with our loader, so the two cannot share a mistake.
set -euo pipefail
arch=$1
module=$2
objdump=${LLVM_OBJDUMP:-llvm-objdump-14}
dwarfdump=${LLVM_DWARFDUMP:-llvm-dwarfdump-14}
otool=${OTOOL:-llvm-otool-14}
fail() { echo "$module: $*" >&2; exit 1; }

# Numbers are read as hex by bash (the awk here has no hex conversion).
starts=$($objdump --macho --function-starts "$module" | awk '/^[0-9a-f]+$/ {print $1}')
[ -n "$starts" ] || fail "no function starts"
read -r text_addr text_size < <($otool -l "$module" | awk '$1 == "sectname" {s=$2} $1 == "segname" {g=$2}
  s == "__text" && g == "__TEXT" && $1 == "addr" {a=$2} s == "__text" && g == "__TEXT" && $1 == "size" {n=$2} END {print a, n}')
text_end=$((text_addr + text_size))
# FDE ranges as "start end"; the tools print i386 addresses with a carry
# above bit 31, so they are cut to the address width.
mask=$([ "$arch" = i386 ] && echo $((0xffffffff)) || echo $((-1)))
fdes=$($dwarfdump --eh-frame "$module" | sed -nE 's/.* FDE .*pc=([0-9a-f]+)\.\.\.([0-9a-f]+).*/\1 \2/p' |
  while read -r s e; do echo $((16#$s & mask)) $((16#$e & mask)); done)
in_fde() {  # in_fde ADDRESS: true when an FDE covers it
  local s e
  while read -r s e; do (($1 >= s && $1 < e)) && return 0; done <<<"$fdes"
  return 1
}

case "$arch" in
  x86_64 | arm64)
    # The DWARF mode of the compact encodings is 4 on x86_64, 3 on arm64.
    dwarf_mode=$([ "$arch" = x86_64 ] && echo $((0x04000000)) || echo $((0x03000000)))
    info=$($objdump --macho --unwind-info "$module")
    grep -q 'Contents of __unwind_info section' <<<"$info" || fail "has no __unwind_info"
    # The last top-level entry marks the end of what the index covers.
    index_end=$(awk '/Top level indices/ {f=1} /LSDA descriptors/ {f=0} f && /function offset=/ {sub(/.*function offset=/, ""); sub(/,.*/, ""); e=$0} END {print e}' <<<"$info")
    ((index_end >= text_end)) || fail "__unwind_info ends at $index_end, before the end of the text at $(printf 0x%x $text_end)"
    # Second-level entries as "offset encoding"; the base of the image is 0.
    entries=$(awk '/Second level indices/ {f=1} f && /function offset=.*encoding/ {
        o=$0; sub(/.*function offset=/, "", o); sub(/,.*/, "", o)
        e=$0; sub(/.*encoding(\[[0-9]+\])?=/, "", e); print o, e }' <<<"$info")
    for start in $starts; do
      encoding=
      while read -r offset e; do ((offset <= 16#$start)) && encoding=$e; done <<<"$entries"
      [ -n "$encoding" ] && ((encoding != 0)) || fail "function at 0x$start has no compact unwind encoding"
      if (((encoding & 0x0f000000) == dwarf_mode)); then
        in_fde $((16#$start)) || fail "function at 0x$start is DWARF-mode ($encoding) but no FDE covers it"
      fi
    done
    ;;
  i386)
    [ -n "$fdes" ] || fail "has no FDE in __eh_frame"
    for start in $starts; do
      in_fde $((16#$start)) || fail "no FDE in __eh_frame covers the function at 0x$start"
    done
    ;;
  *) fail "unknown architecture $arch" ;;
esac
echo "$(basename "$module"): every one of the $(wc -w <<<"$starts") functions has unwind information"
