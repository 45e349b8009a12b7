#!/usr/bin/env bash
# expect_load_refused.sh RUNNER MODULE MESSAGE [OFFSET BYTES]
#
# The runner must refuse MODULE before running any case: exit status 2 and a
# message that contains MESSAGE. With OFFSET and BYTES (as printf escapes,
# e.g. '\x02'), a copy of MODULE with those bytes written at OFFSET is
# tried instead.
set -euo pipefail
runner=$1
module=$2
message=$3
if [ $# -ge 5 ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp "$module" "$work/patched"
  printf "$5" | dd of="$work/patched" bs=1 seek="$4" conv=notrunc status=none
  module=$work/patched
fi
rc=0
out=$("$runner" --module "$module" /dev/null 2>&1) || rc=$?
if [ $rc -ne 2 ] || ! grep -qF -- "$message" <<<"$out"; then
  echo "FAIL: exit $rc, wanted 2 and '$message'; got: $out"
  exit 1
fi
echo "refused: $out"
