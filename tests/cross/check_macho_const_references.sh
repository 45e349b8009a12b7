#!/usr/bin/env bash
# check_macho_const_references.sh OBJDUMP OBJECT...
#
# 32-bit Intel Mac objects reach their constants through section
# differences (the address of a constant less the code's own base). The
# only linker here that writes i386 bundles, lld's darwinold, links such a
# reference correctly into the literal sections, which it splits constant
# by constant, but resolves one into any other section (__const, where the
# compiler puts 32-byte vector constants) to that section's start: every
# constant but the first then reads the first. (Jump tables, in
# __DATA,__const with relocations of their own, it links correctly.) So no
# object of the module may refer into such a section of __TEXT other than
# at its start.
set -euo pipefail
objdump=$1
shift
status=0
for obj in "$@"; do
  report=$(
    { "$objdump" --macho --private-headers "$obj" | awk '
        $1 == "sectname" {sect = $2} $1 == "segname" {seg = $2} $1 == "addr" {addr = $2}
        $1 == "size" && sect != "" {print "section", seg "," sect, $2, addr; sect = ""}'
      "$objdump" --macho -r "$obj" | awk '$5 == "SECTDIF" || $5 == "LOCSDIF" {print "target", $7}'
    } | awk '
      function hex(s,   v, i) {
        sub(/^0x/, "", s); v = 0
        for (i = 1; i <= length(s); ++i) v = v * 16 + index("0123456789abcdef", tolower(substr(s, i, 1))) - 1
        return v
      }
      $1 == "section" {name[++n] = $2; size[n] = hex($3); start[n] = hex($4); next}
      $1 == "target" {
        t = hex($2)
        for (i = 1; i <= n; ++i)
          if (t >= start[i] && t < start[i] + size[i]) {
            if (name[i] ~ /^__TEXT,/ && name[i] !~ /,__(text|literal(4|8|16)|cstring)$/ && t != start[i])
              printf "a reference to %s + 0x%x\n", name[i], t - start[i]
            break
          }
      }' | sort | uniq -c
  )
  if [ -n "$report" ]; then
    echo "$obj: darwinold would link these to the section's start:"
    echo "$report"
    status=1
  fi
done
[ "$status" = 0 ] && echo "check_macho_const_references: $# objects refer to no constant darwinold misplaces"
exit "$status"
