#!/usr/bin/env bash
# check_host_refusals.sh RUNNER [MODE...]
#
# Calls the host ends from inside an allocation (tests/cross/
# host_refusals.cases, every allocation capped at 100000 bytes): the same
# outputs in every host mode given, and no breach of the contract. In the
# unwind mode such an error unwinds from the allocation's call site, a
# frame or two below mexFunction, not from a mexErrMsgTxt the module made.
set -euo pipefail
runner=$1
shift
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
status=0
for mode in "${@:-plain}"; do
  if ! diff -u "$here/host_refusals.expected" \
       <("$runner" --host-mode "$mode" --allocation-limit 100000 "$here/host_refusals.cases"); then
    echo "host refusals: output differs (host mode $mode)" >&2
    status=1
  else
    echo "host refusals: identical (host mode $mode)"
  fi
done
exit $status
