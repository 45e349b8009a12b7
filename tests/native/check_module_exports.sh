#!/usr/bin/env bash
# The Linux module exports only its entry point and needs only the C runtime
# (the host operations are left for the loading process to provide).
set -euo pipefail
module=$1
exports=$(nm -D --defined-only "$module" | awk '$2 ~ /^[TtDdBbRr]$/ {print $3}' | sort)
if [ "$exports" != "mexFunction" ]; then
  echo "unexpected exports:"; echo "$exports"; exit 1
fi
needed=$(objdump -p "$module" | awk '/NEEDED/ {print $2}' | sort | tr '\n' ' ')
for lib in $needed; do
  case "$lib" in libc.so.*|libm.so.*) ;; *) echo "unexpected dependency: $lib"; exit 1 ;; esac
done
undefined=$(nm -D --undefined-only "$module" | awk '{print $2}' | sed 's/@.*//' | sort -u)
for sym in $undefined; do
  case "$sym" in
    mx*|mex*|ceil|floor|__cxa_finalize|_ITM_*|__gmon_start__) ;;
    *) echo "unexpected import: $sym"; exit 1 ;;
  esac
done
echo "exports: $exports; needs: $needed"
# Loading runs none of the module's code, and its only writable data is the
# processor answer kept once per process.
if readelf -d "$module" | grep -E '\((INIT|FINI|INIT_ARRAY|FINI_ARRAY|PREINIT_ARRAY)\)'; then
  echo "module has load or unload hooks"; exit 1
fi
writable=$(nm "$module" | awk '$2 ~ /^[dDbB]$/ && $3 != "_DYNAMIC" && $3 != "_GLOBAL_OFFSET_TABLE_" && $3 != "_ZN12_GLOBAL__N_110keptAnswerE" {print $3}')
if [ -n "$writable" ]; then
  echo "module has writable data: $writable"; exit 1
fi
echo "no load hooks, no writable data but the kept processor answer"
