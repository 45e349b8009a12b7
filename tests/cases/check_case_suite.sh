#!/usr/bin/env bash
# check_case_suite.sh RULE RUNNER [RUNNER ARGS...]
#
# Runs every committed case file through one runner call (some runners take
# seconds to start) and compares its output, bit for bit, with the expected
# outputs. A case file X.cases is checked against X.RULE.expected where the
# scale-form size rule matters, else against X.expected. In expected files
# '#' starts a comment; blank lines and carriage returns are ignored.
#
# CASE_PATH_MAP, if set, names a command that turns a case file's path into
# the form the runner reads (for example "winepath -w"). CASE_SETS names
# further sets of tests/cases/ to run with the suite (for example "sizes64", the
# cases of hosts with 64-bit sizes).
#
# CASE_MODES lists the host modes to run the suite in, one runner call each
# (default "plain"; e.g. "plain dirty-bool unwind float-env", or a mix such
# as "dirty-bool+unwind"). Every mode must give the expected output exactly:
# a hostile host changes nothing a caller sees.
set -euo pipefail
rule=$1
shift
cases_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

files=()
expected=()
# long/ holds cases every build runs but the self-test leaves out.
case_files=("$cases_dir"/*.cases "$cases_dir"/long/*.cases)
for set in ${CASE_SETS:-}; do
  [ -d "$cases_dir/$set" ] || { echo "no case set $set in $cases_dir" >&2; exit 1; }
  case_files+=("$cases_dir/$set"/*.cases)
done
for f in "${case_files[@]}"; do
  base=${f%.cases}
  if [ -f "$base.$rule.expected" ]; then
    expected+=("$base.$rule.expected")
  elif [ -f "$base.expected" ]; then
    expected+=("$base.expected")
  else
    echo "no expected output for $f (rule $rule)" >&2
    exit 1
  fi
  if [ -n "${CASE_PATH_MAP:-}" ]; then
    files+=("$($CASE_PATH_MAP "$f")")
  else
    files+=("$f")
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A NaN compares as NaN whatever its sign and payload (see the file).
. "$(dirname "${BASH_SOURCE[0]}")/normalise_output.sh"

cat "${expected[@]}" | normalise > "$work/expected"
count=0
for mode in ${CASE_MODES:-plain}; do
  mode_args=()
  [ "$mode" = plain ] || mode_args=(--host-mode "$mode")
  if ! "$@" "${mode_args[@]}" "${files[@]}" > "$work/raw"; then
    echo "runner failed (host mode $mode): $*" >&2
    exit 1
  fi
  normalise < "$work/raw" > "$work/actual"
  if ! diff -u "$work/expected" "$work/actual" > "$work/diff"; then
    head -n 80 "$work/diff"
    echo "case suite: output differs from the expected (rule $rule, host mode $mode)" >&2
    exit 1
  fi
  count=$(grep -c '^case ' "$work/actual")
  echo "case suite: $count cases identical (rule $rule, host mode $mode)"
done
