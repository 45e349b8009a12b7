#!/usr/bin/env bash
# check_macho_module.sh ARCH MODULE EXPORT...
#
# The shipped shape of a Mac module: a Mach-O bundle for ARCH (i386, arm64 or
# x86_64) that exports exactly the given symbols; loads libmx, libmex and
# libmat, version 0.0.0, through the host's run path (the 64-bit bundles:
# @rpath/, and no run path of its own) or, i386, from beside itself
# (@loader_path/, which old hosts found by leaf name), then libSystem from
# the system, in that order;
# takes every host operation from the library that provides it, and ceil and
# floor from libSystem; carries classic dyld information (no chained
# fixups), no initialisers and no writable data of its own but the processor answer kept once per
# process. The i386 bundle also has no call stubs (see
# targets/mac/i386/host_calls.h).
set -euo pipefail
arch=$1
module=$2
shift 2
want_exports=$(printf '%s\n' "$@" | sort)
otool=${OTOOL:-llvm-otool-14}
objdump=${LLVM_OBJDUMP:-llvm-objdump-14}
fail() { echo "$module: $*" >&2; exit 1; }

header=$($otool -hv "$module" | tail -n 1)
read -r magic cpu _ _ filetype _ <<<"$header"
case "$arch" in
  i386) [ "$magic" = MH_MAGIC ] && [ "$cpu" = I386 ] || fail "not a 32-bit i386 Mach-O file: $header" ;;
  x86_64) [ "$magic" = MH_MAGIC_64 ] && [ "$cpu" = X86_64 ] || fail "not a 64-bit x86_64 Mach-O file: $header" ;;
  arm64) [ "$magic" = MH_MAGIC_64 ] && [ "$cpu" = ARM64 ] || fail "not a 64-bit arm64 Mach-O file: $header" ;;
  *) fail "unknown architecture $arch" ;;
esac
[ "$filetype" = BUNDLE ] || fail "file type $filetype, not BUNDLE"

exports=$($objdump --macho --exports-trie "$module" | awk '/^0x/ {print $2}' | sort)
[ "$exports" = "$want_exports" ] || fail "exports '$(echo $exports)', expected '$(echo $want_exports)'"

# Install names with the versions recorded, as the vendor's tool records
# them: the host libraries 0.0.0; the system library 1.0.0 (0.0.0 from the
# i386 linker, which dyld accepts as well).
if [ "$arch" = i386 ]; then host=@loader_path system=0.0.0; else host=@rpath system=1.0.0; fi
dylibs=$($objdump --macho --dylibs-used "$module" | tail -n +2 | sed 's/^[[:space:]]*//')
want_dylibs="$host/libmx.dylib (compatibility version 0.0.0, current version 0.0.0)
$host/libmex.dylib (compatibility version 0.0.0, current version 0.0.0)
$host/libmat.dylib (compatibility version 0.0.0, current version 0.0.0)
/usr/lib/libSystem.B.dylib (compatibility version $system, current version $system)"
[ "$dylibs" = "$want_dylibs" ] || fail "loads
$dylibs
expected
$want_dylibs"
dylibs=$(awk '{print $1}' <<<"$dylibs")

commands=$($otool -l "$module" | awk '$1 == "cmd" {print $2}')
# The host process supplies the run path; one in the bundle could only send
# the search elsewhere first.
if grep -q '^LC_RPATH$' <<<"$commands"; then fail "carries a run path (LC_RPATH)"; fi
grep -qE '^LC_DYLD_INFO(_ONLY)?$' <<<"$commands" || fail "no LC_DYLD_INFO"
if grep -qE 'CHAINED_FIXUPS|EXPORTS_TRIE' <<<"$commands"; then fail "uses chained fixups"; fi
# awk reads to the end: leaving early would fail the pipe (SIGPIPE) under pipefail.
minos=$($otool -l "$module" | awk '/LC_VERSION_MIN_MACOSX/ {f=1} f && $1 == "version" && m == "" {m=$2}
                                   /LC_BUILD_VERSION/ {g=1} g && $1 == "minos" && m == "" {m=$2} END {print m}')

sections=$($otool -lv "$module" | awk '$1 == "sectname" {name=$2} $1 == "type" {print name, $2}')
if grep -qE 'S_MOD_(INIT|TERM)_FUNC_POINTERS' <<<"$sections"; then fail "has initialiser or finaliser sections"; fi

# No writable data of the module's own but the processor answer kept once
# per process (one zero-filled word): the __DATA segment holds only that and
# what the dynamic linker fills in (symbol pointers, the linker's
# __dyld_private, the bound import pointers of the i386 build).
data_sections=$($otool -lv "$module" | awk '$1 == "cmd" {name=""} $1 == "sectname" {name=$2} $1 == "segname" && $2 == "__DATA" && name != "" {print name; name=""}')
for sect in $data_sections; do
  case "$sect" in __got|__nl_symbol_ptr|__la_symbol_ptr|__data|__const|__bss|__common) ;; *) fail "has a data section $sect" ;; esac
done
data=$(${NM:-llvm-nm-14} -m "$module" | awk '/\(__DATA,/ {print $NF}' |
       grep -vE '^(__dyld_private|__ZN12_GLOBAL__N_110keptAnswerE|__ZL[0-9]+boxlerpImport_[A-Za-z0-9_]+)$' || true)
[ -z "$data" ] || fail "has writable data: $(echo $data)"

# Imports as "dylib symbol", from the bind and the lazy bind tables.
binds=$($objdump --macho --bind "$module" | awk 'f && NF >= 7 {print $6, $7} /^segment/ {f=1}')
lazy=$($objdump --macho --lazy-bind "$module" | awk 'f && NF >= 5 {print $4, $5} /^segment/ {f=1}')
imports=$(printf '%s\n%s\n' "$binds" "$lazy" | sed '/^$/d' | sort -u)
while read -r dylib symbol; do
  case "$symbol" in
    _mx*) want=libmx ;;
    _mex*) want=libmex ;;
    _ceil|_floor|dyld_stub_binder) want=libSystem ;;
    *) fail "imports $symbol, which is neither a host operation nor ceil or floor" ;;
  esac
  [ "$dylib" = "$want" ] || fail "takes $symbol from $dylib, not $want"
done <<<"$imports"
host=$(awk '$1 == "libmx" || $1 == "libmex" {print substr($2, 2)}' <<<"$imports" | sort -u)
# The Intel bundles read sizes through the *_700 operations, an arm64 one
# through the *_730 ones (HOST_SIZES overrides: 32 or 64).
. "$(dirname "${BASH_SOURCE[0]}")/../host_operations.sh"
case "$arch" in arm64) sizes=${HOST_SIZES:-64} ;; *) sizes=${HOST_SIZES:-32} ;; esac
declared=$( (host_operations libmx "$sizes"; host_operations libmex "$sizes") | sort -u)
[ "$host" = "$declared" ] || fail "host imports differ from the $sizes-bit-size host operations: $(diff <(echo "$declared") <(echo "$host") | tr '\n' ' ')"

if [ "$arch" = i386 ]; then
  if grep -q S_SYMBOL_STUBS <<<"$sections"; then fail "has call stubs, which the i386 linker makes unsafe to slide"; fi
  [ -z "$lazy" ] || fail "has lazy binds"
fi

echo "$(basename "$module"): $arch bundle, macOS $minos; exports:" $exports
echo "loads:" $dylibs
echo "imports:" $(awk '{print $2 "(" $1 ")"}' <<<"$imports")
