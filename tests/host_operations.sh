# Sourced by the structural checks.
#
# host_operations LIBRARY SIZES: the operations hostapi/host_operations.h
# puts in LIBRARY (libmx, libmex or libc) for a module of one size
# interface, sorted: SIZES 32 means the *_700 forms, 64 the *_730 forms,
# all both.
host_operations() {
  local table drop
  table=$(dirname "${BASH_SOURCE[0]}")/../hostapi/host_operations.h
  case "$2" in
    32) drop=_730 ;;
    64) drop=_700 ;;
    all) drop= ;;
    *) echo "host_operations: sizes must be 32, 64 or all, not '$2'" >&2; return 2 ;;
  esac
  sed -nE "s/^BOXLERP_HOST_OPERATION\\($1, [^,]+, ([A-Za-z_0-9]+),.*/\\1/p" "$table" |
    { if [ -n "$drop" ]; then grep -v -- "$drop\$"; else cat; fi; } | sort
}
