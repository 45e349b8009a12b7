#!/usr/bin/env bash
# check_writable_fixtures.sh CHECK FIXTURE_DIR
#
# The structure check CHECK allows one writable word in a module, the
# processor answer kept once per process: it must pass a module that keeps
# just that, and refuse one that keeps another word too, by its name.
set -uo pipefail
check=$1
dir=$2
status=0
if out=$(bash "$check" "$dir/kept_answer.mexa64" 2>&1); then
  echo "ok: the kept answer alone passes"
else
  echo "FAILED: the kept answer alone was refused:"; echo "$out"; status=1
fi
if out=$(bash "$check" "$dir/second_word.mexa64" 2>&1); then
  echo "FAILED: a second writable word passed:"; echo "$out"; status=1
elif grep -q 'writable data: callCount$' <<<"$out"; then
  echo "ok: a second writable word is refused by name"
else
  echo "FAILED: refused, but not for its second word:"; echo "$out"; status=1
fi
exit $status
