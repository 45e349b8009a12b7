# Native module, test host, case runner, unit tests and the case suite;
# the sources as .clang-format lays them out.
set -euo pipefail
scripts/need-packages cmake ninja-build g++ libgtest-dev binutils clang-format-16
scripts/check-format
cmake --preset host
cmake --build --preset host
ctest --preset host
