#!/usr/bin/env bash
# planted_fault.sh ROOT: the Python tests must catch one flipped bit in the
# core. A copy of the tree gets every area weight one unit in the last
# place larger; the package built from it must fail the case suite
# (pytest's exit status 1: tests ran and failed), where the tree's own
# package passes it.
set -euo pipefail
root=$(cd "${1:?usage: planted_fault.sh ROOT}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy=$work/tree
mkdir -p "$copy/scripts" "$copy/tests" "$copy/targets"
cp -r "$root/core" "$root/gateway" "$root/hostapi" "$root/module.mk" "$copy/"
cp "$root/scripts/module-recipe" "$copy/scripts/"
cp -r "$root/tests/cases" "$root/tests/python" "$copy/tests/"
cp -r "$root/targets/python" "$root/targets/ledger" "$copy/targets/"
rm -rf "$copy/targets/python/build"
ratio='return (double)outLen / (double)inLen; }'
file=core/table_walk.h
grep -qF "$ratio" "$copy/$file" || { echo "planted_fault: $file no longer has the area ratio to plant the fault in" >&2; exit 1; }
sed -i "s|$ratio|return __builtin_nextafter((double)outLen / (double)inLen, 2.0); }|" "$copy/$file"
bash "$root/tests/python/install_fresh.sh" "$copy/targets/python" "$work/venv"
status=0
(cd "$work" && "$work/venv/bin/python" -m pytest --import-mode=importlib -q -p no:cacheprovider \
   "$copy/tests/python/test_cases.py" > "$work/pytest.log" 2>&1) || status=$?
tail -3 "$work/pytest.log"
if [ $status -ne 1 ]; then
  echo "planted_fault: with one bit of the area weights flipped, pytest exited $status, not 1 (tests failed)" >&2
  exit 1
fi
echo "planted fault: the case suite fails on the flipped bit, as it must"
