#!/usr/bin/env bash
# time_modules.sh ROOT [SHAPE...]  Times whole calls of every built module
# with its own runner (boxlerp-run --time): the Linux module, the Windows
# ones under Wine, the two Intel Mac bundles through our Mach-O loader and
# the Apple-silicon one through its aarch64 runner (under qemu on any other
# machine, where its times are the emulator's: it is named maca64-qemu
# then). Prints each module's own share (call less the host's share) against
# the Linux module's, warm (the host recycling result blocks: the module's
# own work) and cold (as each host allocates, page faults included), over
# ROUNDS rounds (default 3). SKIP="maca64-qemu ..." leaves runners out.
# Builds that are not there are left out.
set -euo pipefail
root=$1
shift
shapes=("$@")
source "$root/bench/call_shapes.sh"
[ ${#shapes[@]} -gt 0 ] || shapes=("${call_shapes[@]}")
runners=()
[ -x "$root/build/host/boxlerp-run" ] && runners+=("host:$root/build/host/boxlerp-run")
for w in win32 win64; do
  [ -x "$root/build/$w/boxlerp-run.exe" ] && runners+=("$w:bash $root/tests/cross/wine_run.sh $root/build/$w/boxlerp-run.exe")
done
[ -x "$root/build/maci/boxlerp-run" ] && runners+=("maci:$root/build/maci/boxlerp-run")
[ -x "$root/build/maci64/boxlerp-run" ] && runners+=("maci64:$root/build/maci64/boxlerp-run")
if [ -x "$root/build/maca64/boxlerp-run" ]; then
  if [ "$(uname -m)" = aarch64 ]; then a64=maca64; else a64=maca64-qemu; fi
  runners+=("$a64:$root/build/maca64/boxlerp-run")
fi
kept=()
for entry in "${runners[@]}"; do
  case " ${SKIP:-} " in *" ${entry%%:*} "*) ;; *) kept+=("$entry") ;; esac
done
runners=("${kept[@]}")
[ ${#runners[@]} -gt 0 ] || { echo "time_modules: no runner built" >&2; exit 1; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# Rounds of every runner in turn, so that a shared machine's drift falls on
# all of them alike; each figure below is the median over the rounds.
rounds=${ROUNDS:-3}
for ((r = 0; r < rounds; ++r)); do
  for entry in "${runners[@]}"; do
    name=${entry%%:*}
    # One core, as the benchmark.
    taskset -c "${BENCH_CPU:-2}" ${entry#*:} --time "${shapes[@]}" |
      awk -v n="$name" '$1 == "time" {print n, $2, $3, $4, $6, $7}' >>"$out"
  done
done
# Per module and shape: the median over the rounds of the call, the host's
# share, and the module's share (the call less the host's), cold (as the
# host allocates) and warm (the host recycling result blocks).
awk '
  function median(list,   n, v, i, j, t) {
    n = split(list, v, " ")
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  {k = $1 SUBSEP $2
   call[k] = call[k] " " $3; hostshare[k] = hostshare[k] " " $4; share[k] = share[k] " " ($3 - $4)
   wcall[k] = wcall[k] " " $5; wshare[k] = wshare[k] " " ($5 - $6)
   if (!($1 in seen)) {seen[$1] = 1; names[++nn] = $1}
   if (!($2 in sseen)) {sseen[$2] = 1; shapes[++ns] = $2}}
  function table(title, a,   i, j, s, base) {
    printf "%-22s", title; for (i = 1; i <= nn; ++i) printf " %11s", names[i]; printf " | ratio to host\n"
    for (j = 1; j <= ns; ++j) {
      s = shapes[j]; printf "%-22s", s
      for (i = 1; i <= nn; ++i) printf " %11.2f", median(a[names[i], s])
      printf " |"
      base = median(a["host", s])
      for (i = 1; i <= nn; ++i) if (names[i] != "host" && base > 0) printf " %s %.2f", names[i], median(a[names[i], s]) / base
      printf "\n"
    }
    printf "\n"
  }
  END {
    table("module share, warm ms", wshare)
    table("module share, cold ms", share)
    printf "whole calls in ms, cold (host share in brackets; warm call after the slash)\n"
    for (j = 1; j <= ns; ++j) {
      s = shapes[j]; printf "%-22s", s
      for (i = 1; i <= nn; ++i) printf " %s %.2f (%.2f) / %.2f", names[i], median(call[names[i], s]), median(hostshare[names[i], s]), median(wcall[names[i], s])
      printf "\n"
    }
  }' "$out"
