"""boxlerp: image resizing for NumPy, reproducible to the last bit.

The same core as the boxlerp modules for MATLAB and GNU Octave, so the same
call gives the same bits in Python, MATLAB and Octave on every machine.
See help(boxlerp.boxlerp); check an install with ``python3 -m boxlerp.selftest``.
"""
import numbers
import operator

import numpy as np

from . import _boxlerp

__all__ = ["boxlerp"]
__version__ = _boxlerp.version

_RULES = ("ceiling", "nearest")
# int64 and uint64 values beyond this have no exact float64.
_EXACT_INTEGER_LIMIT = 2**53


def boxlerp(A, *size, rule="ceiling"):
    """Resize a 2-D or 3-D array, reproducible to the last bit.

    B = boxlerp(A, scale)
    B = boxlerp(A, rows, cols)

    Resizes A plane by plane in two separable passes (axis 0, then axis 1):
    linear interpolation where an axis grows, box-filter area averaging where
    it shrinks or keeps its length (partly covered samples count by their
    covered fraction). One IEEE double order of operations fixes every
    result: the same call gives the same bits as the boxlerp modules for
    MATLAB and GNU Octave on the same matrix, on every machine.

      boxlerp(A, scale)       both axes times scale, sized by the rule
                              (below)
      boxlerp(A, rows, cols)  rows x cols, each truncated toward zero

    Axes: axis 0 is MATLAB's first dimension (rows), axis 1 the second
    (columns), an optional axis 2 holds the planes (an H x W x 3 image's
    channels), each resized on its own. Axis 0 is resampled first, as in
    MATLAB, so boxlerp(A, ...) here and boxlerp(A, ...) in MATLAB or Octave
    give the same bits for the same matrix A.

    A is an array (or anything np.asarray takes) of 2 or 3 dimensions, of
    any memory layout (C order, Fortran order, strided or negatively strided
    views, read-only), and of a real dtype: float64, or float32, float16 and
    integers, which are converted to float64 by value, never rescaled
    (uint8 data stays 0 to 255). A is never modified. int64 and uint64
    values beyond 2**53 have no exact float64 and are refused: convert such
    an A yourself if the rounding is what you want.

    B is a new float64 array of rows x cols (x planes), in A's layout: a
    Fortran-order A gives a Fortran-order B, any other A a C-contiguous B.

    scale, rows and cols are each one real number: a Python int or float,
    or a NumPy integer or floating scalar. A bool, a complex number, a
    string (there is no method argument: boxlerp(A, 0.5, 'bilinear') is
    refused), a sequence or array (a shape tuple too: give a size as two
    arguments, boxlerp(A, rows, cols), or boxlerp(A, *shape)) and None are
    refused.

    Size rules of boxlerp(A, scale), chosen with the keyword rule:
      rule='ceiling'  ceil(size * scale)         the default, as on Linux,
                                                 the Mac and GNU Octave
      rule='nearest'  floor(size * scale + 0.5)  the Windows modules
                                                 (mexw64, mexw32)
    so 100 rows times 1.1 (110.00000000000001 in double) give 111 rows by
    the ceiling rule and 110 by the nearest rule; 5 rows times 0.25 give 2
    and 1. The scale form maps by the ratio of the rounded sizes, not by
    scale itself: boxlerp(A, 1.7) is boxlerp(A, ceil(1.7*m), ceil(1.7*n)).
    Sample centres sit at half-pixel positions: input sample j of an axis
    has its centre at j + 0.5, output sample i of that axis resized from n
    to m samples at (i + 0.5) * n / m; when shrinking, output sample i is
    the average over input positions i * n / m to (i + 1) * n / m.

    Sizes of zero: a size that comes out 0 (scale 0, rows or cols below 1,
    or an A whose axis 0 or 1 is 0 in the scale form) gives a B with that
    axis 0; a 3-D A with 0 planes gives a B with 0 planes.

    What is fixed and what is not: the bits are reproducible, not the
    exact mathematical values. Positions advance by repeated addition, so
    they drift along long lines: enlarging 4000 -> 12000 samples of 0-255
    data errs by up to 1.8e-7 at the far end, 100000 -> 300000 by 7.9e-5.
    When shrinking, a piece of a footprint of 0.001 input samples or less is
    left out: b = boxlerp(np.full((1001, 1), 0.7), 1000, 1) gives b[0]
    0.6993007 and b[-1] 0.7. A NaN or Inf sample reaches its neighbours
    even at weight 0: boxlerp(np.array([[1, 2, np.inf]]), 1, 5) is
    [[1, 1.4, nan, inf, nan]].

    Refusals, in the order the checks run:
      TypeError   not 2 or 3 positional arguments; rule not a string
      ValueError  rule neither 'ceiling' nor 'nearest'
      TypeError   A of dtype bool, complex, object, string, datetime or
                  longdouble (or not convertible to an array)
      ValueError  A of 0, 1 or 4 or more dimensions
      TypeError   scale, rows or cols not one real number (above)
      ValueError  with the module's own messages, as MATLAB gives them:
        Dimensions of A must each be below 2147483648.
        Scale, rows and cols must be finite.          NaN or Inf
        Output size must not be negative.             a size of -1 or less
        Output size must be below 2147483648.         a size beyond 32 bits
        An empty dimension of A cannot be resized to a non-zero size.
                                                      e.g. a 0x5 A to 3x4
        A, B and the intermediate must each have at most 2147483647
        elements.                                     A, B or rows x
                                                      A.shape[1] x planes
      ValueError  int64 or uint64 values of A beyond 2**53
      MemoryError an allocation that fails
    A refused call creates nothing and leaves nothing behind.

    Examples:
      >>> A = np.array([[1., 2, 3], [4, 5, 6]])
      >>> boxlerp(A, 4, 2)[:, 0]
      array([1.33333333, 2.08333333, 3.58333333, 4.33333333])
      >>> boxlerp(np.random.rand(480, 640, 3), 0.5).shape
      (240, 320, 3)
      >>> boxlerp(np.zeros((4, 4, 0)), 2).shape
      (8, 8, 0)

    Images read as uint8 (H x W x 3) are taken as they are, by value:
      B = boxlerp(image, 0.5)                      # float64, 0 to 255
      small = np.rint(B).astype(np.uint8)          # back to uint8

    The passes run without the interpreter's lock, and boxlerp keeps no
    state, so threads (concurrent.futures.ThreadPoolExecutor) resize many
    images at once, each with the bits of a single call.
    """
    if len(size) not in (1, 2):
        raise TypeError(
            f"boxlerp takes A and a scale, or A, rows and cols: boxlerp(A, scale) or "
            f"boxlerp(A, rows, cols); it was given {1 + len(size)} positional arguments")
    if not isinstance(rule, str):
        raise TypeError(f"rule must be 'ceiling' or 'nearest', not {type(rule).__name__}")
    if rule not in _RULES:
        raise ValueError(f"rule must be 'ceiling' (Linux, Mac, Octave) or 'nearest' (Windows), not {rule!r}")
    A = _checked_array(A)
    size_form = len(size) == 2
    names = ("rows", "cols") if size_form else ("scale",)
    values = [_checked_number(v, name) for v, name in zip(size, names)]
    first = values[0]
    second = values[1] if size_form else first
    rows, cols = _boxlerp.plan(A.shape, first, second, size_form, rule == "nearest")
    if A.dtype.kind in "iu" and A.dtype.itemsize == 8 and A.size:
        if A.max() > _EXACT_INTEGER_LIMIT or A.min() < -_EXACT_INTEGER_LIMIT:
            raise ValueError(
                f"A holds {A.dtype} values beyond 2**53, which have no exact float64; "
                f"convert A yourself (A.astype(np.float64)) if that rounding is what you want")
    return _boxlerp.resize(A, rows, cols)


def _checked_array(A):
    if not isinstance(A, np.ndarray):
        try:
            A = np.asarray(A)
        except (ValueError, TypeError) as error:
            raise TypeError(f"A must be a 2-D or 3-D array of numbers: {error}") from None
    kind = A.dtype.kind
    if kind == "b":
        raise TypeError("A is a bool array: boxlerp resizes numbers; pass A.astype(np.float64) "
                        "if 0 and 1 are meant")
    if kind == "c":
        raise TypeError(f"A is a {A.dtype} array: boxlerp resizes real numbers; pass A.real "
                        f"and A.imag separately")
    if kind not in "iuf":
        raise TypeError(f"A must be an array of real numbers (float64, float32, integers), "
                        f"not of dtype {A.dtype}")
    if kind == "f" and A.dtype.itemsize > 8:
        raise TypeError(f"A is a {A.dtype} array, whose values float64 cannot hold exactly; "
                        f"convert it with A.astype(np.float64) if that rounding is what you want")
    if A.ndim not in (2, 3):
        raise ValueError(f"A must be 2-D (rows x cols) or 3-D (rows x cols x planes), "
                         f"not {A.ndim}-D; for a 1-D signal x use x[:, None] or x[None, :]")
    return A


def _checked_number(value, name):
    if isinstance(value, np.ndarray) and value.ndim == 0:
        value = value[()]
    if isinstance(value, (bool, np.bool_)):
        raise TypeError(f"{name} must be a number, not a bool")
    if isinstance(value, str):
        raise TypeError(f"{name} is the text {value!r}: boxlerp takes no method name (it "
                        f"enlarges linearly and shrinks by area averaging); give a scale, "
                        f"boxlerp(A, 0.5), or a size, boxlerp(A, rows, cols)")
    if isinstance(value, numbers.Complex) and not isinstance(value, numbers.Real):
        raise TypeError(f"{name} must be a real number, not complex")
    if isinstance(value, numbers.Real):
        try:
            return float(value)
        except OverflowError:
            # An int too large for a double: a size that fits no result.
            return -1.7976931348623157e308 if value < 0 else 1.7976931348623157e308
    if value is None:
        raise TypeError(f"{name} must be a number, not None")
    if isinstance(value, (tuple, list, np.ndarray)):
        raise TypeError(f"{name} must be one number; a size is given as two arguments: "
                        f"boxlerp(A, rows, cols), or boxlerp(A, *shape) for a shape tuple")
    try:
        operator.index(value)
    except TypeError:
        raise TypeError(f"{name} must be a real number (int, float or a NumPy real scalar), "
                        f"not {type(value).__name__}") from None
    return float(operator.index(value))
