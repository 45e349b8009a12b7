#!/usr/bin/env bash
# memory_check.sh PYTHON: memory_run.py under valgrind. Fails on any memory
# error in the process, and on any block lost that the extension or the
# core allocated. (The interpreter and NumPy keep some of their start-up
# allocations to the end: those are not ours and not counted.)
set -euo pipefail
python=${1:?usage: memory_check.sh PYTHON}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
PYTHONMALLOC=malloc valgrind -q --error-exitcode=9 --leak-check=full --show-leak-kinds=definite,indirect \
  --errors-for-leak-kinds=none --log-file="$log" "$python" "$here/memory_run.py" || status=$?
if [ $status -ne 0 ]; then
  cat "$log"; echo "memory_check: errors under valgrind (exit $status)" >&2; exit 1
fi
# A loss record runs from its "lost in loss record" line to the blank line.
ours=$(awk '/lost in loss record/ {rec = $0 "\n"; keep = 1; next}
            keep && /^==[0-9]+== *$/ {if (rec ~ /_boxlerp|mxMalloc|mxCalloc|resizePlanes/) printf "%s", rec; keep = 0; next}
            keep {rec = rec $0 "\n"}' "$log")
if [ -n "$ours" ]; then
  echo "$ours"; echo "memory_check: blocks of the extension lost" >&2; exit 1
fi
echo "memory check: no memory errors, nothing of the extension lost ($(grep -c 'lost in loss record' "$log" || true) records of the interpreter's own)"
