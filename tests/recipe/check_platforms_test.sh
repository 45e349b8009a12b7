#!/usr/bin/env bash
# check_platforms_test.sh ROOT
#
# The platform check against copies of the tree with one fault each: every
# fault must fail it with its own message, and the unchanged copy must pass.
set -euo pipefail
root=$(cd "${1:?usage: check_platforms_test.sh ROOT}" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../fault_copies.sh"
copy_tree "$root" platforms.mk module.mk CMakePresets.json README.md boxlerp_build.m scripts cmake targets \
  bench examples '*CMakeLists.txt' '*.cmake' '*Makefile' '*.m'

# name | the fault, run in the copy (empty: none) | what the check must say (empty: it passes)
cases=(
  "the unchanged tree||"
  "a mexext in boxlerp_build|echo \"if strcmp(ext, 'mexw64') end\" >> boxlerp_build.m|boxlerp_build.m names mexw64"
  "a module's file in dist|echo 'files+=(build/win32/boxlerp.mexw32)' >> scripts/dist|scripts/dist names"
  "a size rule in a target's recipe|echo 'target_compile_definitions(x PRIVATE BOXLERP_RULE_NEAREST)' >> targets/mac/CMakeLists.txt|targets/mac/CMakeLists.txt writes BOXLERP_RULE_NEAREST"
  "the 32-bit arithmetic in a toolchain|echo 'set(x \${BOXLERP_X86_32_ARITHMETIC_OPTIONS})' >> cmake/toolchains/win64.cmake|cmake/toolchains/win64.cmake writes X86_32_ARITHMETIC_OPTIONS"
  "a module's rule given by hand|sed -i 's/PLATFORM host NEEDS/OUTPUT x RULE ceiling NEEDS/' targets/linux/CMakeLists.txt|targets/linux/CMakeLists.txt writes RULE ceiling"
  "a rule that is none|sed -i 's/^\(PLATFORM_MEXW64 += *mexw64 *win64 *windows *x86_64 *matlab *\)nearest/\1round/' platforms.mk|mexw64 has rule 'round'"
  "a word left out of a row|sed -i 's/^PLATFORM_MEXGLX += *mexglx *- /PLATFORM_MEXGLX += mexglx /' platforms.mk|mexglx has cpu '-'"
  "a preset CMake does not have|sed -i 's/ maca64  mac / maca65  mac /' platforms.mk|preset maca65 is not in CMakePresets.json"
  "another system in the README|sed -i 's/32-bit MATLAB \(.\)\$/32 bits \1/' README.md|README.md's table of modules"
  "the README's rules out of order|sed -i 's/nearest rule: \`mexw64\`, \`mexw32\`/nearest rule: \`mexw32\`, \`mexw64\`/' README.md|README.md's size rules list"
  "the help's rule out of order|sed -i 's/(mexw64,/(mexw32,/' targets/help/boxlerp.m|targets/help/boxlerp.m names"
)
check=$here/check_platforms.sh
expect_faults "${cases[@]}"
exit $failed
