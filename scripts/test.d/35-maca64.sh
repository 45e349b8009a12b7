# The Apple-silicon bundle, boxlerp.mexmaca64: its shape, code signature,
# unwind entries and arithmetic, and the whole case suite in every host mode
# through our Mach-O loader, an aarch64 Linux program run by qemu-aarch64.
set -euo pipefail
scripts/need-cross-toolchains --runners
cmake --preset maca64
cmake --build --preset maca64
ctest --preset maca64
