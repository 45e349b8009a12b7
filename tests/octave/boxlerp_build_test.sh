#!/usr/bin/env bash
# boxlerp_build_test.sh OCTAVE ROOT CASE_RUNNER [SELFTEST.m [SOURCES.zip]]
#
# Builds the module with boxlerp_build.m from the source archive, as a user
# who has only that and Octave would: from SOURCES.zip (the release's) or,
# without it, from the archive scripts/source_archive.sh makes of ROOT (with
# SELFTEST beside boxlerp_build.m, as the release's archive holds it),
# unpacked under a folder whose name holds a space, parentheses, an
# apostrophe and an ampersand, as a user's folders can.
# Then, as the user would next, addpath(fullfile(pwd, 'build', 'mex')) and
# help boxlerp; the case suite through the module it built, which must also
# have the shipped shape; and with SELFTEST, the self-test, which must land
# beside the module and pass there. Last, a copy with a source the compiler
# refuses: boxlerp_build must fail with the compiler's own message.
set -euo pipefail
octave=$1
root=$2
runner=$3
selftest=${4:-}
sources=${5:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ -z "$sources" ]; then
  sources=$work/sources.zip
  bash "$root/scripts/source_archive.sh" "$root" "$sources" $selftest
fi
tree="$work/sp ace (v1) it's & co/boxlerp"
mkdir -p "$tree"
# Paths reach Octave through the environment, never inside its code.
export BOXLERP_TREE=$tree
unzip -q "$sources" -d "$tree"
[ -f "$tree/boxlerp_build.m" ] || { echo "$sources holds no boxlerp_build.m at its root" >&2; exit 1; }

(cd "$tree" && "$octave" --no-gui --no-window-system --norc --no-history --quiet --eval "boxlerp_build") | tee "$work/log"
module=$tree/build/mex/boxlerp.oct
[ -f "$module" ] || { echo "boxlerp_build made no $module" >&2; exit 1; }
grep -q "^boxlerp_build: built .*boxlerp.oct with " "$work/log" || { echo "boxlerp_build did not say what it built" >&2; exit 1; }

(cd "$tree" && "$octave" --no-gui --no-window-system --norc --no-history --quiet --eval "
  assert (pwd (), getenv ('BOXLERP_TREE'));
  addpath (fullfile (pwd, 'build', 'mex'));
  assert (which ('boxlerp'), fullfile (pwd, 'build', 'mex', 'boxlerp.oct'));
  text = evalc ('help boxlerp');
  assert (! isempty (strfind (text, 'B = boxlerp(A, rows, cols)')), 'help boxlerp does not show the manual');
  assert (boxlerp ([1 2; 3 4], 2, 3), [1 1.5 2; 3 3.5 4]);")

bash "$here/check_octave_module.sh" "$module"
bash "$root/tests/cases/check_case_suite.sh" ceiling "$runner" --module-dir "$tree/build/mex"
if [ -n "$selftest" ]; then
  cmp "$selftest" "$tree/build/mex/boxlerp_selftest.m" || { echo "boxlerp_build did not put the self-test beside the module" >&2; exit 1; }
  (cd "$work" && "$octave" --no-gui --no-window-system --norc --no-history --quiet --eval \
    "addpath(fullfile(getenv('BOXLERP_TREE'), 'build', 'mex')); exit(~boxlerp_selftest())") | tee "$work/selftest.log" ||
    { echo "the self-test fails beside the module boxlerp_build made" >&2; exit 1; }
fi

# A compile that fails shows what the compiler said, not only that it failed.
broken="$work/sp ace (v1) it's & co/broken"
mkdir -p "$broken"
unzip -q "$sources" -d "$broken"
echo 'this is not C++;' >> "$broken/core/taps.cpp"
if (cd "$broken" && "$octave" --no-gui --no-window-system --norc --no-history --quiet --eval "boxlerp_build") > "$work/broken.log" 2>&1; then
  echo "boxlerp_build succeeded on a source the compiler must refuse" >&2; exit 1
fi
grep -q "^error: boxlerp_build: compiling core/taps.cpp failed" "$work/broken.log" &&
  grep -q "core/taps.cpp:[0-9]*:[0-9]*: error: .*this" "$work/broken.log" ||
  { cat "$work/broken.log"; echo "boxlerp_build's error does not carry the compiler's message" >&2; exit 1; }
echo "boxlerp_build: built and checked under '$(basename "$(dirname "$tree")")'; a failed compile shows the compiler's message"
