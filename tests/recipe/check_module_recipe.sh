#!/usr/bin/env bash
# check_module_recipe.sh ROOT
#
# module.mk is the module's one recipe. This fails when a copy of it grows
# back or when it stops covering the tree:
#   - every source it lists exists and is listed once;
#   - every source of core/ and gateway/ is listed (in the module, as the
#     version entry point, or as test-only), so a new file cannot be left out
#     of one build and not another;
#   - no other recipe (CMake files, Makefiles, boxlerp_build.m, the package
#     script, the Python package's meson.build and pyproject.toml) names a
#     listed source, globs core/ or gateway/ sources, or writes a module
#     option itself;
#   - the CMake projects' language standard is the recipe's;
#   - core/boxlerp_core.h declares only what the gateway calls, and no
#     module source reads the test-only headers.
set -euo pipefail
root=$(cd "${1:?usage: check_module_recipe.sh ROOT}" && pwd)
cd "$root"
recipe() { bash scripts/module-recipe "$1" "$root"; }
bad=0
fail() { echo "$*"; bad=1; }

listed=$( (recipe MODULE_SOURCES; recipe MODULE_VERSION_SOURCES; recipe RECORD_TABLE_SOURCES) | sort)
for f in $listed; do
  [ -f "$f" ] || fail "module.mk lists $f, which is not in the tree"
done
for f in $(uniq -d <<<"$listed"); do
  fail "module.mk lists $f more than once"
done
for f in $(find core gateway -name '*.cpp' | sort); do
  grep -qx -- "$f" <<<"$listed" || fail "$f is in no list of module.mk (MODULE_SOURCES, or RECORD_TABLE_SOURCES if only tests read it)"
done

# The recipes, without their comment lines (which may name what they mean).
recipes=$(find . -path ./build -prune -o -path ./dist -prune -o -path ./tests/recipe -prune -o -type f \
  \( -name CMakeLists.txt -o -name '*.cmake' -o -name Makefile -o -name '*.mk' -o -name '*.m' \
     -o -name meson.build -o -name pyproject.toml \
     -o -path ./targets/octave/package/make_package.sh \) -print | sed 's|^\./||' | grep -vx module.mk | sort)
code() { grep -vE '^[[:space:]]*(#|%)' "$1" || true; }
# Options only the module's recipe writes (the harness's fixtures and the Mac
# toolchains set some others of module.mk, for reasons of their own).
options=$( (recipe ARITHMETIC_OPTIONS; recipe X86_32_ARITHMETIC_OPTIONS; recipe STANDARD_OPTIONS; recipe MSVC_OPTIONS
            recipe MODULE_COMPILE_OPTIONS | grep -vx -e -fno-exceptions -e -fvisibility=hidden) | sort -u)
names=$(for f in $listed; do basename "$f"; done)
for file in $recipes; do
  text=$(code "$file")
  for name in $(grep -oF -e "$names" <<<"$text" | sort -u); do
    fail "$file names $(grep -m1 "/$name\$" <<<"$listed"): take it from module.mk (BOXLERP_MODULE_SOURCES and its siblings in CMake)"
  done
  if grep -qF -- "*.cpp" <<<"$text"; then
    fail "$file globs the module's sources: take them from module.mk"
  fi
  for o in $(grep -oF -e "$options" <<<"$text" | sort -u); do
    fail "$file writes $o: take it from module.mk"
  done
done

standard=$(recipe STANDARD_OPTIONS)
for file in CMakeLists.txt harness/mac/runner/CMakeLists.txt; do
  grep -qx "set(CMAKE_CXX_STANDARD ${standard#-std=c++})" "$file" ||
    fail "$file does not set CMAKE_CXX_STANDARD to module.mk's $standard"
done

# The core's header is the gateway's: everything it declares, the gateway
# calls. The record tables (interp_tables.h) reach no module source, and the
# test seam (schedule_for_tests.h) only the schedule that defines it, as the
# preprocessor sees them.
for fn in $(sed -nE 's/^[A-Za-z][A-Za-z0-9_ *]*[ *]([A-Za-z_][A-Za-z0-9_]*)\(.*/\1/p' core/boxlerp_core.h); do
  grep -qE "\<$fn\(" gateway/*.cpp || fail "core/boxlerp_core.h declares $fn, which gateway/ does not call"
done
for f in $(recipe MODULE_SOURCES; recipe MODULE_VERSION_SOURCES); do
  deps=$(${CXX:-c++} -std=c++17 -MM -MT x -I. "$f" | tr -d '\\' | tr ' ' '\n')
  if grep -qx core/interp_tables.h <<<"$deps"; then
    fail "$f reads core/interp_tables.h, which only tests read"
  fi
  if [ "$f" != core/schedule.cpp ] && grep -qx core/schedule_for_tests.h <<<"$deps"; then
    fail "$f reads core/schedule_for_tests.h, the tests' seam"
  fi
done

[ $bad -eq 0 ] && echo "module.mk lists every module source once, and no other recipe repeats it"
exit $bad
