#!/usr/bin/env bash
# check_macho_unwinder.sh ARCH RUNNER MODULE FIXTURE
#
# The Mach-O runner's unwind mode really runs the bundle's unwind
# information:
# - FIXTURE (tests/cross/unwind_fixture) raises its error four frames deep
#   (through mexErrMsgTxt, and through an allocation the host refuses),
#   through every kind of frame the format describes; in the unwind mode it
#   gives what the jump mode gives, and the gate finds every callee-saved
#   register restored.
# - Copies of MODULE with that information removed, wrong, or of a kind the
#   loader does not know: removed or unknown stops the runner with a message,
#   wrong shows as a callee-saved register the unwinder could not restore.
set -euo pipefail
arch=$1
runner=$2
module=$3
fixture=$4
objdump=${LLVM_OBJDUMP:-llvm-objdump-14}
dwarfdump=${LLVM_DWARFDUMP:-llvm-dwarfdump-14}
otool=${OTOOL:-llvm-otool-14}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
ok() { echo "ok   $1"; }
bad() { echo "FAIL $1: $2"; status=1; }

# --- the fixture, through every frame kind ---------------------------------
printf 'case raises\ninput double 1x1\n1\nend\ncase host-raises\ninput double 1x1\n1\ninput double 1x1\n1\nend\ncase returns\nend\n' > "$work/fixture.cases"
want_fixture=$'case raises\nerror Raised four frames deep.\ncase host-raises\nerror Out of memory.\ncase returns'
# x86_64: RBP frame, frameless, frameless with the size in the code,
# DWARF-mode. arm64: DWARF-mode (clang describes a frame without a frame
# record so) and frame-based.
want_modes=$([ "$arch" = x86_64 ] && echo 1234 || echo 34)
if [ "$arch" != i386 ]; then
  modes=$($objdump --macho --unwind-info "$fixture" |
          sed -nE 's/.*function offset=.*encoding(\[[0-9]+\])?=0x0?([0-9a-f])[0-9a-f]{6}$/\2/p' | sort -u | tr -d '\n')
  [ "$modes" = "$want_modes" ] || bad fixture-kinds "the fixture's compact encodings are of modes '$modes', not $want_modes"
fi
for mode in plain unwind; do
  out=$("$runner" --module "$fixture" --host-mode $mode "$work/fixture.cases" 2>&1) || true
  if [ "$out" = "$want_fixture" ]; then ok "fixture ($mode)"; else bad "fixture ($mode)" "got: $out"; fi
done

# --- broken copies of the module ---------------------------------------------
printf 'case one_input\ninput double 1x1\n1\nend\n' > "$work/one.cases"
want_error=$'case one_input\nerror Two or three inputs expected.'
run() { "$runner" --module "$1" --host-mode unwind "$work/one.cases" 2>&1; }
expect_stop() {  # NAME FILE MESSAGE: the runner stops (exit 2) and says why
  local out rc=0
  out=$(run "$2") || rc=$?
  if [ $rc -eq 2 ] && grep -qF -- "cannot unwind the bundle's frames" <<<"$out" && grep -qF -- "$3" <<<"$out"; then
    ok "$1: $(tail -n 1 <<<"$out")"
  else
    bad "$1" "exit $rc, wanted 2 and '$3'; got: $out"
  fi
}
expect_lost_registers() {  # NAME FILE: the gate reports what the unwind lost
  local out rc=0
  out=$(run "$2") || rc=$?
  if [ $rc -eq 0 ] && grep -q '^host callee-saved' <<<"$out"; then
    ok "$1: $(grep -c '^host callee-saved' <<<"$out") registers reported"
  else
    bad "$1" "exit $rc, wanted the gate's register report; got: $out"
  fi
}
out=$(run "$module") || true
[ "$out" = "$want_error" ] || bad baseline "the unbroken module gives: $out"

u32() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }
put32() { printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($2 & 255)) $(($2 >> 8 & 255)) $(($2 >> 16 & 255)) $(($2 >> 24 & 255)))" |
          dd of="$1" bs=1 seek="$3" conv=notrunc status=none; }
put8() { printf "$(printf '\\x%02x' "$2")" | dd of="$1" bs=1 seek="$3" conv=notrunc status=none; }
u8() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }
variant() { cp "$module" "$work/$1"; echo "$work/$1"; }
# "file-offset size" of a __TEXT section.
section() { $otool -l "$module" | awk -v want="$1" '$1 == "sectname" {s=$2} s == want && $1 == "size" {n=$2}
                                                   s == want && $1 == "offset" {o=$2} END {print o, n}'; }
entry=$(( $($objdump --macho --exports-trie "$module" | awk '$2 == "_mexFunction" {print $1}') ))

if [ "$arch" != i386 ]; then
  read -r info _ <<<"$(section __unwind_info)"
  # What lld 14 did: the index ends before mexFunction.
  f=$(variant index-ends-early)
  index=$(u32 "$module" $((info + 20))) count=$(u32 "$module" $((info + 24)))
  put32 "$f" $entry $((info + index + 12 * (count - 1)))
  expect_stop index-ends-before-mexFunction "$f" "no unwind information covers it"
  # The encoding of mexFunction, rewritten wherever __unwind_info holds it.
  encoding=$($objdump --macho --unwind-info "$module" | sed -nE 's/.*function offset=(0x[0-9a-f]+), encoding(\[[0-9]+\])?=(0x[0-9a-f]+)$/\1 \3/p' |
             while read -r start e; do if ((start <= entry)); then echo $e; fi; done | tail -n 1)
  rewrite() {  # FILE NEW-ENCODING
    local at size words
    read -r at size <<<"$(section __unwind_info)"
    words=$(od -An -tu4 -v -w4 -j "$at" -N $((size)) "$module" | awk -v e=$((encoding)) '$1 == e {print (NR - 1) * 4}')
    [ -n "$words" ] || bad rewrite "encoding $encoding not found in __unwind_info"
    for i in $words; do put32 "$1" "$2" $((at + i)); done
  }
  if [ "$arch" = arm64 ]; then
    if (((encoding & 0x0f000000) == 0x04000000 && (encoding & 0x001) && (encoding & 0x002))); then
      # A frame whose first saved pair is left out: every pair below it is
      # read one pair too high.
      f=$(variant pair-left-out)
      rewrite "$f" $((encoding & ~0x001))
      expect_lost_registers saved-pair-left-out "$f"
    else
      bad pair-left-out "mexFunction's encoding $encoding is not a frame with the x19 and x21 pairs saved"
    fi
  elif (((encoding & 0x0f000000) == 0x01000000 && (encoding & 7) && (encoding >> 3 & 7))); then
    # An RBP frame whose first two saved registers are named the other way round.
    f=$(variant registers-swapped)
    rewrite "$f" $(((encoding & ~0x3f) | (encoding & 7) << 3 | (encoding >> 3 & 7)))
    expect_lost_registers saved-registers-swapped "$f"
  else
    bad registers-swapped "mexFunction's encoding $encoding is not an RBP frame with two saved registers"
  fi
  f=$(variant unknown-mode)
  rewrite "$f" $(((encoding & ~0x0f000000) | 0x05000000))
  expect_stop unknown-encoding-mode "$f" "of a mode not supported"
else
  read -r eh _ <<<"$(section __eh_frame)"
  f=$(variant no-eh-frame)
  put32 "$f" 0 "$eh"  # the section now ends at once
  expect_stop eh-frame-removed "$f" "no unwind information covers it"
  # mexFunction's FDE: its instructions follow the length, the CIE pointer,
  # the address, the size and an empty augmentation.
  read -r fde length <<<"$($dwarfdump --eh-frame "$module" | awk '/ FDE / {print $1, $2, $NF}' |
    while read -r o l pc; do r=${pc#pc=}; if (((16#${r%%...*} & 0xffffffff) == entry)); then echo $((16#$o)) $((16#$l)); fi; done)"
  [ -n "$fde" ] || bad fde "no FDE for mexFunction"
  first() {  # the file offset of the first instruction byte equal to $1
    for ((i = 17; i < length + 4; i++)); do
      if [ "$(u8 "$module" $((eh + fde + i)))" = $(($1)) ]; then echo $((eh + fde + i)); return; fi
    done
  }
  esi=$(first 0x86) ebx=$(first 0x83)  # DW_CFA_offset of ESI (6) and of EBX (3)
  if [ -n "$esi" ] && [ -n "$ebx" ]; then
    f=$(variant registers-swapped)
    put8 "$f" 0x83 "$esi"
    put8 "$f" 0x86 "$ebx"
    expect_lost_registers saved-registers-swapped "$f"
  else
    bad registers-swapped "mexFunction's FDE saves no ESI and EBX"
  fi
  cfa_offset=$(first 0x0e)  # DW_CFA_def_cfa_offset, made an expression
  f=$(variant cfa-expression)
  put8 "$f" 0x0f "$cfa_offset"
  expect_stop cfa-by-expression "$f" "a CFA given by a DWARF expression is not supported"
fi
exit $status
