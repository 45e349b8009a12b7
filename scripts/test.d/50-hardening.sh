# Hostile input: every unit and case test of the host build under
# AddressSanitizer and UndefinedBehaviorSanitizer, a bounded fuzz run of the
# entry point for each size rule, and memcheck over the case runner with the
# whole case suite (the large cases included).
set -euo pipefail
scripts/need-packages cmake ninja-build g++ libgtest-dev binutils \
  clang-14 libclang-rt-14-dev llvm-14 valgrind
cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize
cmake --preset fuzz
cmake --build --preset fuzz
ctest --preset fuzz
cmake --preset host
cmake --build --preset host
ctest --preset valgrind
