#!/usr/bin/env bash
# octave_vs_imresize.sh PATH/TO/boxlerp.oct [REPS]  Times boxlerp against
# imresize(A, s, "bilinear") of the image package, one thread, one core.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ $# -ge 1 ] || { echo "usage: $0 PATH/TO/boxlerp.oct [REPS]" >&2; exit 2; }
"$here/../scripts/need-packages" octave octave-image util-linux
export OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1
exec taskset -c "${BENCH_CPU:-2}" octave-cli --norc -q "$here/octave_vs_imresize.m" "$@"
