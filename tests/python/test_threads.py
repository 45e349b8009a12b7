# The passes run without the interpreter's lock: threads resize at once,
# and every result has the bits of the same call made alone.
import threading
import time
from concurrent.futures import ThreadPoolExecutor

import numpy as np

from boxlerp import boxlerp

RNG = np.random.default_rng(7)


def test_many_threads_many_layouts_same_bits():
    base = RNG.random((96, 130, 3))
    jobs = [(base, (0.5,)), (np.asfortranarray(base), (2,)), (base[::-1, ::2], (51, 77)),
            (base[:, :, 1], (300, 17)), (base.astype(np.float32), (0.3,)), ((base * 255).astype(np.uint8), (1.7,))]
    serial = [boxlerp(A, *size).tobytes() for A, size in jobs]
    with ThreadPoolExecutor(max_workers=8) as pool:
        for _ in range(5):
            futures = [pool.submit(boxlerp, A, *size) for A, size in jobs * 4]
            for k, future in enumerate(futures):
                assert future.result().tobytes() == serial[k % len(jobs)]


def test_another_thread_runs_during_one_call():
    # A call of some hundred milliseconds; a thread that only counts must
    # make progress while it runs, which it cannot while the lock is held.
    A = RNG.random((1500, 1500, 3))
    ticks = []
    running = threading.Event()
    done = threading.Event()

    def count():
        running.set()
        while not done.is_set():
            ticks.append(time.perf_counter())
            time.sleep(0.0005)

    counter = threading.Thread(target=count)
    counter.start()
    running.wait()
    start = time.perf_counter()
    boxlerp(A, 3)
    end = time.perf_counter()
    done.set()
    counter.join()
    during = [t for t in ticks if start + 0.2 * (end - start) < t < end - 0.2 * (end - start)]
    assert end - start > 0.02, "the call is too short to tell"
    assert len(during) >= 3, f"{len(during)} ticks during a {1000 * (end - start):.0f} ms call"
