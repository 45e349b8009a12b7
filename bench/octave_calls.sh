#!/usr/bin/env bash
# octave_calls.sh ROOT [SHAPE...]  The Octave call against the same call
# through the test host, in one run on one core (BENCH_CPU, default 2):
#   host cold   boxlerp-run --time, the host allocating every result (a
#               fresh block, page faults included, as Octave's allocator
#               gives it) and freeing it after the call;
#   host warm   the same, the host recycling result blocks (no faults);
#   octave      B = boxlerp (A, ...) in Octave with the Octave build's
#               module (build/octave/boxlerp.oct), each result cleared
#               before the next call (bench/octave_calls.m);
#   mex         the same call through the MEX form of the same sources
#               (Octave's MEX layer), where the Octave build has one.
# Medians of at least REPS calls (default 7; more while they take under a
# second, as boxlerp-run --time takes its own) per round, then the median
# over ROUNDS rounds (default 3), the contenders taking turns so that drift
# falls on all alike. Needs the host and octave builds.
set -euo pipefail
root=$1
shift
shapes=("$@")
source "$root/bench/call_shapes.sh"
[ ${#shapes[@]} -gt 0 ] || shapes=("${call_shapes[@]}")
host=$root/build/host/boxlerp-run
oct=$root/build/octave/boxlerp.oct
mex=${MEX:-$root/build/octave/tests/octave/broken/flipped_bit/boxlerp_unbroken.mex}
[ -x "$host" ] || { echo "octave_calls: no $host (cmake --preset host)" >&2; exit 1; }
[ -f "$oct" ] || { echo "octave_calls: no $oct (cmake --preset octave)" >&2; exit 1; }
cpu=${BENCH_CPU:-2}  # one core, as the benchmark
reps=${REPS:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/oct" "$work/mex"
cp "$oct" "$work/oct/boxlerp.oct"
[ -f "$mex" ] && cp "$mex" "$work/mex/boxlerp.mex"
octave_time() {  # MODULE_DIR NAME
  (cd "$work" && taskset -c "$cpu" octave-cli --norc --no-history -q --eval \
    "addpath('$root/bench'); addpath('$1'); octave_calls($reps, $(printf "'%s'," "${shapes[@]}" | sed 's/,$//'))") |
    awk -v n="$2" '$1 == "octave" {print n, $2, $3}'
}
for ((r = 0; r < ${ROUNDS:-3}; ++r)); do
  taskset -c "$cpu" "$host" --time "${shapes[@]}" | awk '$1 == "time" {print "cold", $2, $3; print "warm", $2, $6}'
  octave_time "$work/oct" octave
  [ -f "$work/mex/boxlerp.mex" ] && octave_time "$work/mex" mex
done >"$work/times"
awk '
  function median(list,   n, v, i, j, t) {
    n = split(list, v, " ")
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  { t[$1, $2] = t[$1, $2] " " $3; if (!($2 in seen)) { seen[$2] = 1; shapes[++ns] = $2 } if ($1 == "mex") hasmex = 1 }
  END {
    printf "%-22s %10s %10s %10s", "whole call, ms", "host cold", "host warm", "octave"
    if (hasmex) printf " %10s", "mex"
    printf " | octave/cold octave/warm"
    if (hasmex) printf "  mex/cold  mex/octave"
    printf "\n"
    for (j = 1; j <= ns; ++j) {
      s = shapes[j]; c = median(t["cold", s]); w = median(t["warm", s]); o = median(t["octave", s])
      printf "%-22s %10.2f %10.2f %10.2f", s, c, w, o
      if (hasmex) { m = median(t["mex", s]); printf " %10.2f", m }
      printf " | %11.2f %11.2f", o / c, o / w
      if (hasmex) printf "  %8.2f  %10.2f", m / c, m / o
      printf "\n"
    }
  }' "$work/times"
