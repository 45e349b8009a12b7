#!/usr/bin/env bash
# check_gate_fixture.sh RUNNER [RUNNER ARGS...]
#
# Runs the gate fixture's cases through the win32 runner, once through a
# polite host and once through every hostile mode at once, and compares
# what the runner reports with gate_fixture.plain.expected and
# gate_fixture.hostile.expected: each breach of the contract must be
# reported, and only those. The addresses on SEH lines differ from run to
# run and are compared as ADDR.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
normalise() {
  tr -d '\r' | sed -E -e 's/#.*//' -e 's/[[:space:]]*$//' -e '/^$/d' -e '/SEH /s/0x[0-9a-f]{8}/ADDR/g'
}
status=0
for run in plain:plain hostile:dirty-bool+unwind+float-env+misalign; do
  name=${run%%:*}
  mode=${run#*:}
  if ! "$@" --host-mode "$mode" "$here/gate_fixture.cases" > "$work/raw"; then
    echo "runner failed (host mode $mode): $*" >&2
    exit 1
  fi
  normalise < "$work/raw" > "$work/actual"
  normalise < "$here/gate_fixture.$name.expected" > "$work/expected"
  if diff -u "$work/expected" "$work/actual"; then
    echo "gate fixture: every breach reported (host mode $mode)"
  else
    echo "gate fixture: the runner's report differs (host mode $mode)" >&2
    status=1
  fi
done
exit $status
