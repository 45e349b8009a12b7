#!/usr/bin/env bash
# check_mex_version.sh TEXT RUNNER [ARGS...]
# The runner calls the module's mexVersion, where the module exports it, and
# prints its text; TEXT is what it must print ("none" where not exported).
set -euo pipefail
want=$1
shift
got=$("$@" --mex-version | tr -d '\r')
if [ "$got" != "mexVersion $want" ]; then
  echo "expected 'mexVersion $want', got '$got'" >&2
  exit 1
fi
echo "$got"
