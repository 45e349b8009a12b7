# Python and the Octave module agree bit for bit on random inputs: the same
# matrix (axis 0 = Octave's rows), the same call, the same result. Runs
# where BOXLERP_OCTAVE_MODULE_DIR names the folder of the Octave build's
# boxlerp.mex (scripts/test.d/25-python.sh: build/octave).
import os
import shutil
import subprocess

import numpy as np
import pytest

from boxlerp import boxlerp

MODULE_DIR = os.environ.get("BOXLERP_OCTAVE_MODULE_DIR")
pytestmark = pytest.mark.skipif(not MODULE_DIR, reason="BOXLERP_OCTAVE_MODULE_DIR is not set")

SCRIPT = r"""
addpath(getenv('BOXLERP_OCTAVE_MODULE_DIR'));
n = str2double(fileread('count'));
for k = 1:n
  meta = load(sprintf('%d.meta', k));
  dims = meta(1:3);
  fid = fopen(sprintf('%d.in', k), 'r'); A = reshape(fread(fid, inf, 'double'), dims); fclose(fid);
  if numel(meta) == 4
    B = boxlerp(A, meta(4));
  else
    B = boxlerp(A, meta(4), meta(5));
  end
  fid = fopen(sprintf('%d.out', k), 'w'); fwrite(fid, [size(B, 1) size(B, 2) size(B, 3)], 'double'); fwrite(fid, B(:), 'double'); fclose(fid);
end
"""


def _calls():
    rng = np.random.default_rng(int.from_bytes(os.urandom(4), "little"))
    calls = []
    for _ in range(40):
        dims = (int(rng.integers(1, 90)), int(rng.integers(1, 90)), int(rng.integers(1, 4)))
        A = rng.standard_normal(dims) * 10 ** rng.uniform(-3, 3)
        if rng.random() < 0.5:
            size = (float(rng.choice([0.5, 2, 0.3, 1.7, 3, 0.25, 1.1])),)
        else:
            size = (int(rng.integers(1, 200)), int(rng.integers(1, 200)))
        calls.append((A, size))
    # Long lines, which take the widest kernels.
    calls.append((rng.random((3000, 5, 2)), (7001, 3)))
    calls.append((rng.random((4, 2600)), (9, 1100)))
    return calls


def test_python_and_octave_agree(tmp_path):
    octave = shutil.which("octave-cli") or shutil.which("octave")
    assert octave, "octave is not installed"
    calls = _calls()
    for k, (A, size) in enumerate(calls, 1):
        np.savetxt(tmp_path / f"{k}.meta", np.array((A.shape + (1,))[:3] + size, dtype=np.float64)[None], fmt="%.17g")
        (tmp_path / f"{k}.in").write_bytes(A.tobytes(order="F"))
    (tmp_path / "count").write_text(str(len(calls)))
    subprocess.run([octave, "--no-gui", "--norc", "--quiet", "--eval", SCRIPT], cwd=tmp_path, check=True,
                   env=dict(os.environ, BOXLERP_OCTAVE_MODULE_DIR=os.path.abspath(MODULE_DIR)))
    for k, (A, size) in enumerate(calls, 1):
        got = np.frombuffer((tmp_path / f"{k}.out").read_bytes(), dtype=np.float64)
        dims = tuple(int(d) for d in got[:3])
        B = boxlerp(A, *size)
        assert (B.shape + (1,))[:3] == dims, (k, A.shape, size)
        assert B.tobytes(order="F") == got[3:].tobytes(), (k, A.shape, size)
