# Native module, test host, case runner, unit tests and the case suite.
set -euo pipefail
scripts/need-packages cmake ninja-build g++ libgtest-dev binutils
cmake --preset host
cmake --build --preset host
ctest --preset host
