#!/usr/bin/env bash
# python_bench.sh [SHAPE...]  Builds the host runner and the Python package
# (into a scratch virtual environment) and prints the table of
# bench/python_vs_module.py: the Python call on Fortran- and C-order arrays
# against the Linux module's whole call and cv2.resize, pinned to one core
# (BENCH_CPU, default 2).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
scripts/need-packages cmake ninja-build g++ libgtest-dev python3-dev python3-venv python3-numpy python3-mesonpy \
  meson patchelf python3-opencv
cmake --preset host >/dev/null
cmake --build --preset host --target boxlerp-run >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash tests/python/install_fresh.sh targets/python "$work/venv"
l2=$(cat /sys/devices/system/cpu/cpu"${BENCH_CPU:-2}"/cache/index2/size 2>/dev/null || echo "?")
echo "$(date -u +%Y-%m-%d), $(lscpu | sed -n 's/^Model name: *//p'), L2 $l2 per core, one core"
cd "$work" && taskset -c "${BENCH_CPU:-2}" "$work/venv/bin/python" "$root/bench/python_vs_module.py" \
  "$root/build/host/boxlerp-run" "$@"
