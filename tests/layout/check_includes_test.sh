#!/usr/bin/env bash
# check_includes_test.sh ROOT
#
# The layout check against copies of the shipped folders with one fault
# each: every fault must fail it with its own message, the unchanged copy
# and the self-test generator's one exception must pass.
set -euo pipefail
root=$(cd "${1:?usage: check_includes_test.sh ROOT}" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../fault_copies.sh"
copy_tree "$root" core gateway hostapi targets harness tests

# name | the fault, run in the copy (empty: none) | what the check must say (empty: it passes)
cases=(
  "the unchanged tree||"
  "core includes the test host|sed -i '1i #include \"harness/testhost/test_host.h\"' core/taps.cpp|core/ may include only core, hostapi; it includes harness/testhost/test_host.h"
  "gateway includes a test header|sed -i '1i #include \"tests/bits.h\"' gateway/mex_function.cpp|gateway/ may include only gateway, core, hostapi; it includes tests/bits.h"
  "hostapi includes the core|sed -i '1i #include \"core/taps.h\"' hostapi/mex_api.h|hostapi/ may include only hostapi; it includes core/taps.h"
  "the adapter includes the runner|sed -i '1i #include \"harness/runner/case_file.h\"' targets/octave/adapter/octave_host.cpp|targets/ may include only targets, core, gateway, hostapi; it includes harness/runner/case_file.h"
  "the generator includes the test host|sed -i '1i #include \"harness/testhost/test_host.h\"' targets/selftest/make_selftest.cpp|targets/selftest/ may include only targets, core, gateway, hostapi, harness/runner; it includes harness/testhost/test_host.h"
  "an include of nothing|sed -i '1i #include \"core/gone.h\"' core/taps.cpp|includes core/gone.h, which is not in the tree"
  "a made list its folder does not make|sed -i 's/module_messages.inc RAISED/other.inc RAISED/' targets/selftest/CMakeLists.txt|includes module_messages.inc, which is not in the tree"
)
check=$here/check_includes.sh
expect_faults "${cases[@]}"
[ $failed -eq 0 ] && echo "the layout check refuses each of $(( ${#cases[@]} - 1 )) faults and passes the tree"
exit $failed
