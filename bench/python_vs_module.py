"""Times boxlerp.boxlerp from Python against the Linux module's whole call
and against cv2.resize, on the benchmark's shapes, all in one run.

    python bench/python_vs_module.py RUNNER [SHAPE...]

RUNNER is the host build's case runner (build/host/boxlerp-run), whose
--time gives the module's whole call (the host's share included) as the
host allocates ("cold") and with the host recycling result blocks ("warm").
Python is timed on a Fortran-order array (MATLAB's layout) and on a C-order
one (rows x cols x planes, planes interleaved: NumPy's image layout);
cv2.resize on the C-order array, one thread, float64, INTER_AREA to shrink
and INTER_LINEAR to enlarge. Each figure is a median; run it pinned to one
core (bench/python_bench.sh does). Prints a Markdown table.
"""
import subprocess
import sys
import time

import numpy as np

from boxlerp import boxlerp

try:
    import cv2
    cv2.setNumThreads(1)
except ImportError:
    cv2 = None

SHAPES = ["480x640x3@0.5", "480x640x3@2", "4000x6000x3@0.5", "4000x6000x3@0.37", "1000x1000x1@999x999",
          "100000x8x3@0.5", "8x100000x3@2", "1080x1920x3@720x1280", "2160x3840x3@0.5", "512x512x200@0.5",
          "2048x2048x1@2", "1x1000000x1@1x300000", "1000000x1x1@300000x1", "1000000x1x1@2000000x1",
          "64x64x1000@2"]


def parse(shape):
    dims, size = shape.split("@")
    dims = tuple(int(d) for d in dims.split("x"))
    size = tuple(float(v) for v in size.split("x"))
    return dims, size


def median_ms(call, budget=0.6, least=5, most=101):
    times = []
    start = time.perf_counter()
    while len(times) < least or (time.perf_counter() - start < budget and len(times) < most):
        t = time.perf_counter()
        call()
        times.append(time.perf_counter() - t)
    times.sort()
    return 1e3 * times[len(times) // 2]


def module_ms(runner, shape):
    out = subprocess.run([runner, "--time", shape], check=True, capture_output=True, text=True).stdout
    fields = next(line.split() for line in out.splitlines() if line.startswith("time "))
    return float(fields[2]), float(fields[5])  # cold call, warm call


def main():
    runner = sys.argv[1]
    shapes = sys.argv[2:] or SHAPES
    rng = np.random.default_rng(1)
    # One untimed call per shape first: the heap then holds blocks of every
    # size, as in a process that has been resizing images for a while
    # (the first calls of a fresh process pay glibc's growing mmap
    # threshold: fresh pages on every call).
    for shape in shapes:
        dims, size = parse(shape)
        boxlerp(np.zeros(dims[:2] + ((dims[2],) if dims[2] > 1 else ())), *size)
    print("| shape | module cold | module warm | Python F | F / cold | Python C | C / cold | cv2 | C / cv2 |")
    print("| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |")
    for shape in shapes:
        dims, size = parse(shape)
        cold, warm = module_ms(runner, shape)
        C = rng.random(dims[:2] + ((dims[2],) if dims[2] > 1 else ()))
        F = np.asfortranarray(C)
        B = boxlerp(F, *size)
        python_f = median_ms(lambda: boxlerp(F, *size))
        python_c = median_ms(lambda: boxlerp(C, *size))
        cv = "n/a"
        ratio_cv = "n/a"
        channels = C.shape[2] if C.ndim == 3 else 1
        if cv2 is not None and channels <= 512:
            shrink = B.shape[0] <= C.shape[0] and B.shape[1] <= C.shape[1]
            method = cv2.INTER_AREA if shrink else cv2.INTER_LINEAR
            cv_ms = median_ms(lambda: cv2.resize(C, (B.shape[1], B.shape[0]), interpolation=method))
            cv = f"{cv_ms:.2f}"
            ratio_cv = f"{python_c / cv_ms:.2f}"
        print(f"| {shape} | {cold:.2f} | {warm:.2f} | {python_f:.2f} | {python_f / cold:.2f} | "
              f"{python_c:.2f} | {python_c / cold:.2f} | {cv} | {ratio_cv} |", flush=True)


if __name__ == "__main__":
    main()
