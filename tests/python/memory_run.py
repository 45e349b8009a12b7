# Calls for a memory checker (valgrind) to watch: every path of the
# extension once, the core's allocations refused one by one, and threads.
# Run as: PYTHONMALLOC=malloc valgrind ... python tests/python/memory_run.py
from concurrent.futures import ThreadPoolExecutor

import numpy as np

from boxlerp import _boxlerp, boxlerp

rng = np.random.default_rng(3)
A = rng.random((61, 47, 3))
for B in (A, np.asfortranarray(A), A[::-2, ::3], A[:, :, 0], (A * 255).astype(np.uint8), A.astype(np.float32)):
    for size in ((0.5,), (2,), (13, 101), (1, 1), (0,)):
        boxlerp(B, *size)
for size in ((0.5,), (2,), (13, 101), (1, 47), (61, 1)):
    refused = 0
    for k in range(32):
        try:
            _boxlerp.resize(A, *((int(A.shape[0] * size[0] + 0.999), int(A.shape[1] * size[0] + 0.999))
                                 if len(size) == 1 else size), refuse_at=k)
            break
        except MemoryError:
            refused += 1
    assert refused >= 1, size
for bad in ((A, np.nan), (np.ones((0, 4)), 2, 2), (A > 0, 2), (A, "bilinear")):
    try:
        boxlerp(*bad)
    except (TypeError, ValueError):
        pass
with ThreadPoolExecutor(4) as pool:
    list(pool.map(lambda s: boxlerp(A, s), (0.3, 0.5, 1.5, 2.0) * 3))
print("memory run: done")
