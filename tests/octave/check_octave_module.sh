#!/usr/bin/env bash
# check_octave_module.sh MODULE
# An Octave module's shipped shape, by its kind:
#   boxlerp.mex (the MEX form): only mexFunction exported, nothing needed but
#     Octave's interpreter library and the C runtime, only host operations
#     and maths imported;
#   boxlerp.oct (the native function): only its installer Gboxlerp
#     exported, nothing needed but Octave's libraries, the C and C++
#     runtimes and the unwinder, and nothing of Octave's MEX layer imported
#     (its result never passes through it);
# and either: no load or unload hooks, no writable data but the processor
# answer kept once per process, unwind tables kept.
set -euo pipefail
module=$1
case "$module" in
  *.mex) want_exports=mexFunction; libs='libc.so.* libm.so.* liboctinterp.so.*' ;;
  *.oct) want_exports=Gboxlerp
         libs='libc.so.* libm.so.* liboctinterp.so.* liboctave.so.* libstdc++.so.* libgcc_s.so.*' ;;
  *) echo "not an Octave module: $module"; exit 1 ;;
esac
exports=$(nm -D --defined-only "$module" | awk '$2 ~ /^[TtDdBbRr]$/ {print $3}' | sort)
[ "$exports" = "$want_exports" ] || { echo "unexpected exports:"; echo "$exports"; exit 1; }
needed=$(objdump -p "$module" | awk '/NEEDED/ {print $2}' | sort | tr '\n' ' ')
for lib in $needed; do
  ok=0
  for pattern in $libs; do
    # shellcheck disable=SC2254
    case "$lib" in $pattern) ok=1 ;; esac
  done
  [ $ok -eq 1 ] || { echo "unexpected dependency: $lib"; exit 1; }
done
imports=$(nm -D --undefined-only "$module" | awk '{print $2}' | sed 's/@.*//' | sort -u)
for sym in $imports; do
  case "$module:$sym" in
    *.mex:mx*|*.mex:mex*|*:ceil|*:floor|*:__cxa_finalize|*:_ITM_*|*:__gmon_start__|*:__stack_chk_fail) ;;
    *.oct:mx*|*.oct:mex*) echo "the native function imports $sym from Octave's MEX layer"; exit 1 ;;
    *.oct:*) ;;
    *) echo "unexpected import: $sym"; exit 1 ;;
  esac
done
if readelf -d "$module" | grep -E '\((INIT|FINI|INIT_ARRAY|FINI_ARRAY|PREINIT_ARRAY)\)'; then
  echo "module has load or unload hooks"; exit 1
fi
# Objects in writable sections. (Vtables and the like sit in .data.rel.ro,
# read-only once loaded; the C++ personality routine's reference is the
# dynamic linker's, written at load. The processor answer is kept once per
# process, in one word.)
writable=$(objdump -t "$module" | awk 'NF >= 3 && ($(NF-2) ~ /^\.(data|bss|tdata|tbss)$/ || $(NF-1) ~ /^\.(data|bss|tdata|tbss)$/) {print $NF}' |
  grep -vxE '_DYNAMIC|_GLOBAL_OFFSET_TABLE_|__bss_start|_edata|_end|__dso_handle|__TMC_END__|DW\.ref\.__gxx_personality_v0|_ZN12_GLOBAL__N_110keptAnswerE|\.(data|bss|tdata|tbss)' || true)
[ -z "$writable" ] || { echo "module has writable data: $writable"; exit 1; }
# Octave's error exit unwinds through the module: every function has an
# unwind table entry.
readelf -S "$module" | grep -q '\.eh_frame_hdr' || { echo "module has no unwind tables"; exit 1; }
echo "$(basename "$module"): exports $exports; needs ${needed:-nothing}; no load hooks, no writable data but the kept processor answer, unwind tables kept"
