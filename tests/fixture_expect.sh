# Sourced by the fixture checks: each fixture module breaks one part of the
# host contract, and the host mode made for it must catch the breach.
#
# The sourcing script defines run_fixture MODE FIXTURE (the runner's output
# for one call of that fixture in that mode) and exits with $status.
status=0
expect() {  # expect WHAT MODE FIXTURE PATTERN [absent]
  local what=$1 mode=$2 fixture=$3 pattern=$4 absent=${5:-} out found
  out=$(run_fixture "$mode" "$fixture")
  if grep -qE -- "$pattern" <<<"$out"; then found=1; else found=0; fi
  if { [ -z "$absent" ] && [ $found -eq 1 ]; } || { [ -n "$absent" ] && [ $found -eq 0 ]; }; then
    echo "ok: $what"
  else
    echo "FAILED: $what (mode $mode, fixture $fixture, looked for '$pattern'):"; echo "$out" | head -20
    status=1
  fi
}
