#!/usr/bin/env bash
# check_octave_module.sh MODULE
# An Octave module's shipped shape, by its kind:
#   boxlerp.mex (the MEX form): only mexFunction exported, nothing needed but
#     Octave's interpreter library and the C runtime, only host operations
#     and maths imported;
#   boxlerp.oct (the native function): only its installer Gboxlerp
#     exported, nothing needed but Octave's libraries, the C and C++
#     runtimes, the unwinder and the dynamic loader (for the call's ledger,
#     its one thread-local pointer, in the dynamic TLS model), nothing of
#     Octave's MEX layer imported (its result never passes through it), and
#     no test hook (the tests' own build refuses allocations on request);
# and either: no load or unload hooks, no writable data (but that
# pointer and the processor answer kept once per process, one word),
# unwind tables kept.
set -euo pipefail
module=$1
case "$module" in
  *.mex) want_exports=mexFunction; libs='libc.so.* libm.so.* liboctinterp.so.*' ;;
  *.oct) want_exports=Gboxlerp
         libs='libc.so.* libm.so.* liboctinterp.so.* liboctave.so.* libstdc++.so.* libgcc_s.so.* ld-linux*.so.*' ;;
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
# dynamic linker's, written at load, as is the native function's reference
# to the type its ledger catches.) The native function's one thread-local
# object is the ledger's pointer, zero-initialised (.tbss). The processor
# answer is kept once per process, in one word.
ledger='_ZN12_GLOBAL__N_113currentLedgerE'
writable=$(objdump -t "$module" | awk 'NF >= 3 && ($(NF-2) ~ /^\.(data|bss|tdata|tbss)$/ || $(NF-1) ~ /^\.(data|bss|tdata|tbss)$/) {print $NF}' |
  grep -vxE '_DYNAMIC|_GLOBAL_OFFSET_TABLE_|__bss_start|_edata|_end|__dso_handle|__TMC_END__|DW\.ref\.__gxx_personality_v0|_ZN12_GLOBAL__N_110keptAnswerE|\.(data|bss|tdata|tbss)' || true)
case "$module" in *.oct) writable=$(grep -vxE "$ledger|DW\.ref\._ZTI17AllocationRefused" <<<"$writable" || true) ;; esac
[ -z "$writable" ] || { echo "module has writable data: $writable"; exit 1; }
# Thread-local storage: none in the MEX form. In the native function only
# the ledger's pointer, one word in .tbss, and in the dynamic model: the
# loader makes each thread's block on first use (a DTPMOD relocation, no
# TPOFF one, no STATIC_TLS flag), so dlopen needs no static TLS room.
tls_size=$(readelf -lW "$module" | awk '$1 == "TLS" {print $6}')
case "$module" in
  *.mex) [ -z "$tls_size" ] || { echo "the MEX form has thread-local storage"; exit 1; } ;;
  *.oct)
    word=$(($(readelf -h "$module" | grep -q 'ELF64' && echo 8 || echo 4)))
    [ -n "$tls_size" ] && [ $((tls_size)) -eq "$word" ] ||
      { echo "thread-local storage of ${tls_size:-no} bytes, not the ledger's one pointer ($word)"; exit 1; }
    tls_objects=$(objdump -t "$module" | awk 'NF >= 3 && ($(NF-2) ~ /^\.t(data|bss)$/ || $(NF-1) ~ /^\.t(data|bss)$/) {print ($(NF-2) ~ /^\.t/ ? $(NF-2) : $(NF-1)) " " $NF}' |
      grep -vx '\.tbss \.tbss' || true)
    [ "$tls_objects" = ".tbss $ledger" ] || { echo "thread-local objects other than the ledger's pointer: $tls_objects"; exit 1; }
    relocs=$(readelf -rW "$module")
    if grep -q 'TPOFF' <<<"$relocs"; then echo "thread-local storage in a static TLS model (TPOFF relocations)"; exit 1; fi
    grep -q 'DTPMOD' <<<"$relocs" || { echo "thread-local storage without the dynamic model's DTPMOD relocation"; exit 1; }
    if readelf -d "$module" | grep -q 'STATIC_TLS'; then echo "module asks for static TLS room (STATIC_TLS)"; exit 1; fi
    if grep -q BOXLERP_REFUSE_AT "$module"; then echo "the shipped function carries the tests' refusal hook"; exit 1; fi
    ;;
esac
# Octave's error exit unwinds through the module: every function has an
# unwind table entry.
readelf -S "$module" | grep -q '\.eh_frame_hdr' || { echo "module has no unwind tables"; exit 1; }
tls=${tls_size:+ but the ledger pointer, thread-local in the dynamic model}
echo "$(basename "$module"): exports $exports; needs ${needed:-nothing}; no load hooks, no writable data but the kept processor answer$tls, unwind tables kept"
