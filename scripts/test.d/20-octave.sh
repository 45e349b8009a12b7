# GNU Octave build: boxlerp.oct, a native Octave function, its package,
# and the tests that run inside Octave (framework tests, the case suite
# through Octave, pkg install into a temporary prefix, the memory loop).
set -euo pipefail
scripts/need-packages cmake ninja-build g++ make binutils octave liboctave-dev zip unzip
cmake --preset octave
cmake --build --preset octave
ctest --preset octave
