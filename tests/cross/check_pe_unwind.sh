#!/usr/bin/env bash
# check_pe_unwind.sh OBJDUMP MODULE
#
# Windows x64 unwinds only through .pdata and .xdata: a function without an
# entry is taken for a leaf whose stack pointer sits on its return address,
# and an exception raised through it lands wherever that guess leads. In
# the module every byte of code must lie in a .pdata entry whose unwind
# data is in .xdata; between entries there may be only padding, the
# import thunks (one jmp through the import address table each: they never
# hold a frame) and the linker's empty constructor and destructor lists.
set -euo pipefail
objdump=$1
module=$2
fail() { echo "$module: $*" >&2; exit 1; }

headers=$($objdump -h "$module")
section() {  # section NAME: its start and end address
  local size vma
  read -r size vma < <(awk -v n="$1" '$2 == n {print $3, $4}' <<<"$headers")
  [ -n "${vma:-}" ] || fail "has no $1 section"
  echo "$((16#$vma)) $((16#$vma + 16#$size))"
}
read -r text_start text_end < <(section .text)
read -r xdata_start xdata_end < <(section .xdata)
read -r idata_start idata_end < <(section .idata)
exception=$($objdump -p "$module" | awk '/Exception Directory/ {print $3}')
[ -n "$exception" ] && [ "$((16#$exception))" -ne 0 ] || fail "has no exception directory"

# (awk reads to the end: leaving early would break objdump's pipe.)
entries=$($objdump -x "$module" | awk '/^The Function Table/ {f=1; next} f && NF == 0 {f=0} f && /^ [0-9a-f]+:/ {print $2, $3, $4}')
[ -n "$entries" ] || fail "has no .pdata entries"
count=0
at=$text_start
gaps=()
while read -r begin end unwind; do
  b=$((16#$begin)); e=$((16#$end)); u=$((16#$unwind))
  [ "$b" -ge "$at" ] || fail "pdata entries overlap or are out of order at $begin"
  [ "$e" -gt "$b" ] || fail "pdata entry at $begin is empty"
  [ "$u" -ge "$xdata_start" ] && [ "$u" -lt "$xdata_end" ] || fail "unwind data of $begin is not in .xdata"
  [ "$b" -gt "$at" ] && gaps+=("$at $b")
  at=$e
  count=$((count + 1))
done <<<"$entries"
[ "$at" -le "$text_end" ] || fail "a pdata entry runs past .text"
[ "$at" -lt "$text_end" ] && gaps+=("$at $text_end")

uncovered=0
for gap in "${gaps[@]}"; do
  read -r from to <<<"$gap"
  while IFS=$'\t' read -r addr bytes insn; do
    [ -n "$insn" ] || insn=""
    case "$insn" in
      nop*|"xchg   %ax,%ax"|data16*|"cs nopw"*|int3) continue ;;
      "jmp    *"*"(%rip)"*)
        target=$(sed -nE 's/.*# 0x([0-9a-f]+).*/\1/p' <<<"$insn")
        if [ -n "$target" ] && [ "$((16#$target))" -ge "$idata_start" ] && [ "$((16#$target))" -lt "$idata_end" ]; then
          continue
        fi ;;
    esac
    # Anything else must be constructor-list words: all ones or zeros.
    if [ -n "$(tr -d ' f0' <<<"$bytes")" ]; then
      uncovered=$((uncovered + 1))
      echo "code without unwind data at ${addr%:}: $bytes $insn" >&2
    fi
  done < <($objdump -d --start-address="$from" --stop-address="$to" "$module" | grep -E '^ +[0-9a-f]+:')
done
[ "$uncovered" -eq 0 ] || fail "has $uncovered instructions outside every .pdata entry"
echo "unwind data: $count functions in .pdata, every one with .xdata; no other code"
