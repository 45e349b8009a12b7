#!/usr/bin/env bash
# expect_load_refused.sh RUNNER MODULE MESSAGE
#
# The runner must refuse MODULE before running any case: exit status 2 and a
# message that contains MESSAGE.
set -euo pipefail
rc=0
out=$("$1" --module "$2" /dev/null 2>&1) || rc=$?
if [ $rc -ne 2 ] || ! grep -qF -- "$3" <<<"$out"; then
  echo "FAIL: exit $rc, wanted 2 and '$3'; got: $out"
  exit 1
fi
echo "refused: $out"
