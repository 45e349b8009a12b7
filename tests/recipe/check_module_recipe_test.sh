#!/usr/bin/env bash
# check_module_recipe_test.sh ROOT
#
# The recipe check against copies of the tree with one fault each: every
# fault must fail it with its own message, and the unchanged copy must pass.
set -euo pipefail
root=$(cd "${1:?usage: check_module_recipe_test.sh ROOT}" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../fault_copies.sh"
copy_tree "$root" module.mk scripts core gateway hostapi '*CMakeLists.txt' '*.cmake' '*Makefile' '*.m' \
  '*meson.build' '*pyproject.toml' targets/octave/package

# name | the fault, run in the copy (empty: none) | what the check must say (empty: it passes)
cases=(
  "the unchanged tree||"
  "unlisted source|touch core/extra.cpp|core/extra.cpp is in no list of module.mk"
  "missing source|echo 'MODULE_SOURCES += core/gone.cpp' >> module.mk|lists core/gone.cpp, which is not in the tree"
  "listed twice|echo 'RECORD_TABLE_SOURCES += core/taps.cpp' >> module.mk|lists core/taps.cpp more than once"
  "glob in the package|echo 'OBJECTS = \$(patsubst %.cpp,%.o,\$(wildcard core/*.cpp))' >> targets/octave/package/Makefile|targets/octave/package/Makefile globs the module's sources"
  "source named in CMake|echo 'add_library(x MODULE \${BOXLERP_ROOT}/core/taps.cpp)' >> tests/fuzz/CMakeLists.txt|tests/fuzz/CMakeLists.txt names core/taps.cpp"
  "option written in CMake|echo 'target_compile_options(x PRIVATE -fno-rtti)' >> targets/windows/CMakeLists.txt|targets/windows/CMakeLists.txt writes -fno-rtti"
  "option written in boxlerp_build|echo \"flags = '-ffp-contract=off';\" >> boxlerp_build.m|boxlerp_build.m writes -ffp-contract=off"
  "another standard|sed -i 's/CMAKE_CXX_STANDARD 17/CMAKE_CXX_STANDARD 20/' CMakeLists.txt|CMakeLists.txt does not set CMAKE_CXX_STANDARD"
  "test-only declaration in the core's header|sed -i 's/^#endif/int32_t tapsFor(int32_t n);\n#endif/' core/boxlerp_core.h|declares tapsFor, which gateway/ does not call"
  "record tables in a kernel|sed -i '1i #include \"interp_tables.h\"' core/kernel_sse2.cpp|core/kernel_sse2.cpp reads core/interp_tables.h"
  "test seam in the gateway|sed -i '1i #include \"core/schedule_for_tests.h\"' gateway/mex_function.cpp|gateway/mex_function.cpp reads core/schedule_for_tests.h"
  "source named in the Python recipe|echo \"core_sources += '../../core/taps.cpp'\" >> targets/python/meson.build|targets/python/meson.build names core/taps.cpp"
  "option written in the Python recipe|echo \"add_project_arguments('-ffp-contract=off', language: 'cpp')\" >> targets/python/meson.build|targets/python/meson.build writes -ffp-contract=off"
  "not a recipe line|echo 'MODULE_SOURCES = core/taps.cpp' >> module.mk|not a \`NAME += words\` line"
)
check=$here/check_module_recipe.sh
expect_faults "${cases[@]}"
exit $failed
