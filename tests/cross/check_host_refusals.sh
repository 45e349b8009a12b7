#!/usr/bin/env bash
# check_host_refusals.sh RUNNER [MODE...]
#
# Calls the host ends from inside an allocation (tests/cross/
# host_refusals.cases, every allocation capped at 100000 bytes): each case
# named *_refused ends with "Out of memory.", the others give their output,
# nothing breaches the contract, and every host mode given prints exactly
# what the plain one does. In the unwind mode such an error unwinds from the
# allocation's call site, a frame or two below mexFunction, not from a
# mexErrMsgTxt the module made. Which blocks the host then frees for the
# module ("leak" lines) follows the module's allocation order, so it is
# compared between modes, not written down.
set -euo pipefail
runner=$1
shift
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cases=$here/host_refusals.cases
run() { "$runner" --host-mode "$1" --allocation-limit 100000 "$cases"; }
plain=$(run plain)
outcomes=$(awk '$1 == "case" {name = $2} $1 == "error" || $1 == "output" {print name, $1, $2}' <<<"$plain")
want=$(awk '$1 == "case" {print $2, ($2 ~ /_refused$/ ? "error Out" : "output double")}' "$cases")
if [ "$outcomes" != "$want" ]; then
  echo "host refusals: outcomes differ from the cases' names:"; diff <(echo "$want") <(echo "$outcomes") || true
  exit 1
fi
if grep -q '^host ' <<<"$plain"; then echo "host refusals: $(grep '^host ' <<<"$plain")"; exit 1; fi
status=0
for mode in "$@"; do
  if ! diff -u <(echo "$plain") <(run "$mode"); then
    echo "host refusals: host mode $mode differs from plain" >&2
    status=1
  else
    echo "host refusals: host mode $mode as plain"
  fi
done
exit $status
