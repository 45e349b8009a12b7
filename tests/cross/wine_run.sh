#!/usr/bin/env bash
# wine_run.sh PROGRAM.exe [ARGS...]
#
# Runs a Windows program under Wine, headless and without network: a prefix
# of its own beside the program (made on first use, under a lock so parallel
# tests share it; 64-bit for an x86-64 program, else 32-bit), no debug
# chatter, and no Mono or Gecko installer.
set -euo pipefail
exe=$1
shift
dir=$(cd "$(dirname "$exe")" && pwd)
export WINEPREFIX=${BOXLERP_WINEPREFIX:-$dir/wineprefix}
# The machine field of the PE header, which starts where offset 0x3c says.
pe=$(od -An -tu4 -j60 -N4 "$exe" | tr -d ' ')
machine=$(od -An -tx2 -j$((pe + 4)) -N2 "$exe" | tr -d ' ')
if [ "$machine" = 8664 ]; then export WINEARCH=win64; else export WINEARCH=win32; fi
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      echo "wine_run: creating the Wine prefix $WINEPREFIX" >&2
      wineboot --init </dev/null >/dev/null 2>&1
      wineserver -w
    fi
  ) 9>"$WINEPREFIX.lock"
fi
# The server and the services that wine starts outlive the program by
# seconds and inherit its output: through files, not the caller's pipes,
# the caller sees the end of the output when the program ends.
wineserver </dev/null >/dev/null 2>&1 || true
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
rc=0
wine "$exe" "$@" </dev/null >"$out" 2>"$err" || rc=$?
cat "$out"
cat "$err" >&2
exit $rc
