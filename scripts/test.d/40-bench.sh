# The benchmark builds and runs: small shapes once each, and boxlerp must
# give the straightforward passes' bits (the full table is run by hand with
# scripts/bench).
set -euo pipefail
scripts/need-packages cmake ninja-build g++ libopencv-dev util-linux gnuplot-nox
cmake --preset bench
cmake --build --preset bench
BENCH_CPU=0 scripts/bench --smoke
