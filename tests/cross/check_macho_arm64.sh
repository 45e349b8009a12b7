#!/usr/bin/env bash
# check_macho_arm64.sh MODULE
#
# What arm64 macOS asks of a bundle beyond its shape, and what the
# architecture makes easy to get wrong:
# - an ad-hoc code signature whose CodeDirectory holds the SHA-256 of every
#   4 KiB page of the file up to the signature (the kernel kills a process
#   that runs an unsigned or wrongly hashed page), recomputed here from the
#   file's bytes (check_macho_unwind.sh checks its unwind information);
# - no fused multiply-add or multiply-subtract, scalar or vector: every
#   product is rounded before it is added, as in every other build;
# - no use of x18, which Apple reserves.
set -euo pipefail
module=$1
otool=${OTOOL:-llvm-otool-14}
objdump=${LLVM_OBJDUMP:-llvm-objdump-14}
fail() { echo "$module: $*" >&2; exit 1; }

# Big-endian fields of the signature, little-endian ones of the load commands.
be() { od -An -tx1 -j "$2" -N "$3" "$module" | tr -d ' \n' | sed 's/^/0x/'; }
be32() { echo $(($(be "$1" "$2" 4))); }
be8() { echo $(($(be "$1" "$2" 1))); }

read -r dataoff datasize < <($otool -l "$module" | awk '$2 == "LC_CODE_SIGNATURE" {f=1} f && $1 == "dataoff" {o=$2}
                                                    f && $1 == "datasize" {print o, $2; exit}')
[ -n "${dataoff:-}" ] || fail "no LC_CODE_SIGNATURE"
size=$(stat -c %s "$module")
[ $((dataoff + datasize)) -eq "$size" ] || fail "the signature ($dataoff + $datasize) does not end the file ($size bytes)"

[ "$(be32 "$module" "$dataoff")" = $((0xfade0cc0)) ] || fail "signature is not an embedded-signature blob"
count=$(be32 "$module" $((dataoff + 8)))
cd_at=
for ((i = 0; i < count; i++)); do
  type=$(be32 "$module" $((dataoff + 12 + 8 * i)))
  [ "$type" -eq 0 ] && cd_at=$((dataoff + $(be32 "$module" $((dataoff + 16 + 8 * i)))))
done
[ -n "$cd_at" ] || fail "signature has no CodeDirectory"
[ "$(be32 "$module" "$cd_at")" = $((0xfade0c02)) ] || fail "CodeDirectory magic is wrong"
flags=$(be32 "$module" $((cd_at + 12)))
hash_offset=$(be32 "$module" $((cd_at + 16)))
ident_offset=$(be32 "$module" $((cd_at + 20)))
code_slots=$(be32 "$module" $((cd_at + 28)))
code_limit=$(be32 "$module" $((cd_at + 32)))
hash_size=$(be8 "$module" $((cd_at + 36)))
hash_type=$(be8 "$module" $((cd_at + 37)))
page_shift=$(be8 "$module" $((cd_at + 39)))
(( flags & 0x2 )) || fail "CodeDirectory flags $flags: not an ad-hoc signature"
[ "$hash_type" -eq 2 ] && [ "$hash_size" -eq 32 ] || fail "hash type $hash_type of $hash_size bytes, not SHA-256"
[ "$page_shift" -eq 12 ] || fail "pages of 2^$page_shift bytes, not 4 KiB"
[ "$code_limit" -eq "$dataoff" ] || fail "hashes cover $code_limit bytes, not the $dataoff before the signature"
page=4096
[ "$code_slots" -eq $(((code_limit + page - 1) / page)) ] || fail "$code_slots page hashes for $code_limit bytes"
ident=$(dd if="$module" bs=1 skip=$((cd_at + ident_offset)) count=64 status=none | tr '\0' '\n' | head -n 1)
[ "$ident" = "$(basename "$module")" ] || fail "signed as '$ident'"
pages_match() {  # pages_match FILE: every page of FILE hashes as the signature says
  local i len actual stored
  for ((i = 0; i < code_slots; i++)); do
    len=$((code_limit - i * page < page ? code_limit - i * page : page))
    actual=$(dd if="$1" iflag=skip_bytes,count_bytes skip=$((i * page)) count=$len status=none | sha256sum | cut -c1-64)
    stored=$(be "$1" $((cd_at + hash_offset + 32 * i)) 32 | cut -c3-)
    [ "$actual" = "$stored" ] || { echo "page $i: hash $stored in the signature, $actual in the file"; return 1; }
  done
}
pages_match "$module" >&2 || fail "code signature does not match the file"
# The same check must notice one changed byte of code.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$module" "$work/changed"
printf '\x1f' | dd of="$work/changed" bs=1 seek=$(((code_limit / 2) & ~3)) conv=notrunc status=none
if pages_match "$work/changed" > /dev/null; then fail "the page check misses a changed byte"; fi

code=$($objdump -d --no-show-raw-insn "$module")
fused=$(grep -cE '\s(fn?madd|fn?msub|fmla|fmls)(\.[0-9a-z]+)?\s' <<<"$code" || true)
[ "$fused" -eq 0 ] || fail "$fused fused multiply-add instructions"
# x18 is the platform's on Apple silicon: the system may change it at any
# time, which no Linux runner would show.
x18=$(grep -cE '\b[xw]18\b' <<<"$code" || true)
[ "$x18" -eq 0 ] || fail "$x18 instructions use x18, the platform register"

echo "$(basename "$module"): ad-hoc signature, $code_slots page hashes match; no fused multiply-adds, no x18"
