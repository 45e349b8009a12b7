#!/usr/bin/env bash
# check_platforms.sh ROOT
#
# platforms.mk is the one table of each platform's facts. This fails when a
# copy of a fact grows back or when a document drifts from it:
#   - every row has a valid word in every column, and its preset is one of
#     CMakePresets.json (every cross preset has a row);
#   - no other recipe (CMake files outside the harness and the tests,
#     boxlerp_build.m, the M templates, the package Makefile, the scripts
#     and the CI steps) names a mexext or a module's file name, or chooses
#     a size rule, a size interface, mexVersion or the 32-bit arithmetic,
#     outside the table's readers (cmake/Platforms.cmake,
#     cmake/BoxlerpModule.cmake, boxlerp_build.m, the package Makefile);
#   - the README's table of modules and its size rules, and the help file's
#     nearest-rule list, say what the table says, in its order.
set -euo pipefail
root=$(cd "${1:?usage: check_platforms.sh ROOT}" && pwd)
cd "$root"
bad=0
fail() { echo "$*"; bad=1; }
table() { bash scripts/platforms --root "$root" "$@"; }
table mexext >/dev/null || { echo "platforms.mk does not read as the table of platforms"; exit 1; }
tab=$'\t'

valid() {  # valid COLUMN PATTERN
  table mexext "$1" | while IFS="$tab" read -r ext value; do
    grep -qxE -- "$2" <<<"$value" || echo "platforms.mk: $ext has $1 '$value', not one of $2"
  done
}
faults=$( (valid rule 'ceiling|nearest'; valid sizes '700|730'; valid mexsizes '700|730'; valid mexversion 'yes|no'
           valid arithmetic '-|x86_32|host'; valid release '-|matlab|package'; valid cpu 'any|i386|x86_64|arm64') )
[ -z "$faults" ] || fail "$faults"
presets=$(grep -oE '"name": "[a-z0-9]+", "(inherits": "cross"|displayName)' CMakePresets.json | sed -E 's/"name": "([a-z0-9]+)".*/\1/')
cross=$(grep -oE '"name": "[a-z0-9]+", "inherits": "cross"' CMakePresets.json | sed -E 's/"name": "([a-z0-9]+)".*/\1/')
while IFS="$tab" read -r ext preset folder; do
  [ "$preset" = - ] || grep -qx -- "$preset" <<<"$presets" || fail "platforms.mk: $ext's preset $preset is not in CMakePresets.json"
  [ "$folder" = - ] || [ -d "targets/$folder" ] || fail "platforms.mk: $ext's folder targets/$folder is not in the tree"
done < <(table mexext preset folder)
for p in $cross; do
  table preset="$p" mexext | grep -q . || fail "CMakePresets.json's cross preset $p has no row in platforms.mk"
done

# The recipes, without their comment lines, and the table's readers.
recipes=$(find . -path ./build -prune -o -path ./dist -prune -o -path ./harness -prune -o -path ./tests -prune -o \
  -type f \( -name CMakeLists.txt -o -name '*.cmake' -o -name Makefile -o -name '*.mk' -o -name '*.m' \
             -o -name '*.m.in' -o -path './scripts/*' \) -print | sed 's|^\./||' |
  grep -vxE 'platforms\.mk|scripts/platforms' | sort)
readers='module.mk cmake/Platforms.cmake cmake/BoxlerpModule.cmake boxlerp_build.m targets/octave/package/Makefile'
code() { grep -vE '^[[:space:]]*(#|%|//)' "$1" || true; }
# (Octave's mex, and its boxlerp.mex, are words of the prose and of the
# tools: the check takes the mexexts of MATLAB's modules.)
mexexts=$(table mexext | grep -vxE 'mex|other' | paste -sd'|')
files=$(table mexext file | grep -vE '^(mex|other)'"$tab" | cut -f2 | sed 's/\./\\./g' | paste -sd'|')
for file in $recipes; do
  text=$(code "$file")
  for w in $(grep -oE "\\b($mexexts)\\b|($files)\\b" <<<"$text" | sort -u); do
    fail "$file names $w: take it from platforms.mk (scripts/platforms, cmake/Platforms.cmake)"
  done
  case " $readers " in *" $file "*) continue ;; esac
  for w in $(grep -oE 'BOXLERP_RULE_NEAREST|BOXLERP_HOST_SIZES_730|X86_32_ARITHMETIC_OPTIONS|MODULE_VERSION_SOURCES|RULE (ceiling|nearest)|\bSIZES_730\b|\bMEXVERSION\b' <<<"$text" | sort -u | tr ' ' '~'); do
    fail "$file writes ${w//\~/ }: take the platform's facts from platforms.mk"
  done
done

# The README's table of modules: the rows under "| `mexext` | file | MATLAB |".
want=$(table release=matlab mexext file system | awk -F'\t' '{ printf "| `%s` | `%s` | %s |\n", $1, $2, $3 }')
got=$(awk '/^\| `mexext` \| file \| MATLAB \|$/ { t = 1; getline; next } t && !/^\|/ { exit } t { print }' README.md)
if [ "$got" != "$want" ]; then
  fail "README.md's table of modules is not platforms.mk's matlab rows in its order:"
  diff <(echo "$want") <(echo "$got") | sed 's/^/  /' || true
fi
# The README's size rules: each rule's modules in the header of its column,
# and Octave under the package's rule.
header=$(grep -m1 '^| form | ' README.md || true)
for rule in ceiling nearest; do
  cell=$(sed -nE "s/.*\\| $rule rule: ([^|]*) .*/\\1/p" <<<"$header")
  want=$(table release=matlab rule=$rule mexext | sed 's/.*/`&`/' | paste -sd' ' | sed 's/ /, /g')
  [ "$(table release=package rule=$rule mexext)" = "" ] || want="$want, Octave"
  [ "$cell" = "$want" ] || fail "README.md's size rules list \"$cell\" under the $rule rule, platforms.mk \"$want\""
done
# The help file: the nearest rule's modules, before the rule.
help=$(awk 'NR > 1 && !/^%/ { exit } NR > 1 { sub(/^%[[:space:]]*/, ""); printf "%s ", $0 }' targets/help/boxlerp.m)
got=$(sed -nE 's/.*\(([a-z0-9, ]+)\) floor\(size \* scale \+ 0\.5\).*/\1/p' <<<"$help")
want=$(table release=matlab rule=nearest mexext | paste -sd' ' | sed 's/ /, /g')
[ "$got" = "$want" ] || fail "targets/help/boxlerp.m names \"$got\" for the nearest rule, platforms.mk \"$want\""

[ $bad -eq 0 ] && echo "platforms.mk holds every platform's facts once; the README and the help file follow it"
exit $bad
