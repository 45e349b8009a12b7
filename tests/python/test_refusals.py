# What a call that cannot be resized gets: TypeError for a wrong type,
# ValueError for a wrong value, the module's own texts for its size
# checks, in the order the module checks.
from fractions import Fraction

import numpy as np
import pytest

from boxlerp import _boxlerp, boxlerp

A = np.ones((4, 6))
MODULE = dict(zip(("dimension", "elements", "finite", "negative", "large", "empty"), _boxlerp.messages))


@pytest.mark.parametrize("args,kwargs,error,text", [
    ((A,), {}, TypeError, "boxlerp(A, rows, cols)"),
    ((A, 1, 2, 3), {}, TypeError, "given 4 positional"),
    ((A, 2), {"rule": "round"}, ValueError, "'ceiling'"),
    ((A, 2), {"rule": None}, TypeError, "rule"),
    ((A, 0.5, "bilinear"), {}, TypeError, "boxlerp takes no method name"),
    ((A, "bilinear"), {}, TypeError, "boxlerp takes no method name"),
    ((A, (2, 3)), {}, TypeError, "boxlerp(A, *shape)"),
    ((A, [2, 3]), {}, TypeError, "two arguments"),
    ((A, np.array([0.5])), {}, TypeError, "one number"),
    ((A, None), {}, TypeError, "None"),
    ((A, True), {}, TypeError, "bool"),
    ((A, np.array(True)), {}, TypeError, "bool"),
    ((A, 2, np.bool_(True)), {}, TypeError, "bool"),
    ((A, 1j), {}, TypeError, "complex"),
    ((A, object()), {}, TypeError, "real number"),
    ((A > 0, 2), {}, TypeError, "bool array"),
    ((A + 0j, 2), {}, TypeError, "A.real"),
    ((A.astype(object), 2), {}, TypeError, "dtype object"),
    ((np.array([["a"]]), 2), {}, TypeError, "dtype <U1"),
    ((A.astype(np.longdouble), 2), {}, TypeError, "float64 cannot hold"),
    ((np.ones(5), 2), {}, ValueError, "not 1-D"),
    ((np.float64(3), 2), {}, ValueError, "not 0-D"),
    ((np.ones((2, 2, 2, 2)), 2), {}, ValueError, "not 4-D"),
    ((A, np.nan), {}, ValueError, MODULE["finite"]),
    ((A, 2, np.inf), {}, ValueError, MODULE["finite"]),
    ((A, -1), {}, ValueError, MODULE["negative"]),
    ((A, -0.99, 2), {}, None, None),
    ((A, 2**31, 2), {}, ValueError, MODULE["large"]),
    ((A, 10**400), {}, ValueError, MODULE["large"]),
    ((np.ones((0, 5)), 3, 4), {}, ValueError, MODULE["empty"]),
    ((A, 46341, 46341), {}, ValueError, MODULE["elements"]),
    ((np.array([[2**53 + 1]], dtype=np.int64), 2), {}, ValueError, "2**53"),
    ((np.array([[2**64 - 1]], dtype=np.uint64), 2), {}, ValueError, "2**53"),
])
def test_refusal(args, kwargs, error, text):
    if error is None:
        assert boxlerp(*args, **kwargs).shape == (0, 2)
        return
    with pytest.raises(error) as caught:
        boxlerp(*args, **kwargs)
    assert text in str(caught.value)
    if text in _boxlerp.messages:
        assert str(caught.value) == text


@pytest.mark.parametrize("scale", [np.float32(0.5), np.float16(0.5), np.array(0.5), Fraction(1, 2)], ids=repr)
def test_scale_of_any_real_type_is_its_value(scale):
    assert boxlerp(A, scale).tobytes() == boxlerp(A, 0.5).tobytes()


@pytest.mark.parametrize("rows,cols", [(np.int8(3), np.uint64(5)), (np.array(3), 5.99), (3.0, np.int64(5))], ids=repr)
def test_rows_and_cols_of_any_real_type(rows, cols):
    assert boxlerp(A, rows, cols).tobytes() == boxlerp(A, 3, 5).tobytes()


@pytest.mark.parametrize("args,first", [
    # A's type before the scale's, as the module checks them.
    ((A > 0, "bilinear"), "bool array"),
    ((np.ones(3), np.nan), "1-D"),
    # The shape of A before the scale's value.
    ((np.lib.stride_tricks.as_strided(np.zeros(1), (2**31, 1), (0, 0)), np.nan), MODULE["dimension"]),
    # Non-finite before a negative or empty-dimension problem.
    ((np.ones((0, 5)), -1, np.nan), MODULE["finite"]),
    # Rows before cols; a size before the empty dimension.
    ((A, -1, 2**31), MODULE["negative"]),
    ((np.ones((0, 5)), 3, -1), MODULE["negative"]),
    # The empty dimension before the element limits.
    ((np.ones((0, 5)), 46341, 46341), MODULE["empty"]),
])
def test_first_check_decides(args, first):
    with pytest.raises((TypeError, ValueError)) as caught:
        boxlerp(*args)
    assert first in str(caught.value)


def test_huge_zero_stride_array_refused_before_reading():
    # 2^31 - 1 rows fit the sizes; the intermediate would not.
    A = np.lib.stride_tricks.as_strided(np.zeros(1), (2**31 - 1, 2), (0, 0))
    with pytest.raises(ValueError, match="at most 2147483647 elements"):
        boxlerp(A, 2, 2)


@pytest.mark.parametrize("shape,size,calls", [((300, 200, 2), (170, 410), 1), ((300, 200, 3), (1200, 1300), 3)],
                         ids=["one call of the core", "a call per plane"])
def test_refused_allocation_raises_memory_error_and_frees_the_rest(shape, size, calls):
    # Each of the core's allocations refused in turn: the call raises
    # MemoryError, frees what it had taken (the extension raises
    # SystemError for any block left), and the next call is unharmed. A
    # C-order result of large planes is made through scratch planes a plane
    # at a time, so a refusal can come in any plane's call of the core.
    A = np.random.default_rng(1).random(shape)
    want = boxlerp(A, *size)
    refusals = 0
    for k in range(64):
        try:
            B = _boxlerp.resize(A, *size, refuse_at=k)
        except MemoryError as error:
            assert "bytes asked" in str(error)
            refusals += 1
            continue
        assert B.tobytes() == want.tobytes()
        break
    assert refusals >= 3 * calls  # the rows' table, the columns' table and the strip, per call
    assert boxlerp(A, *size).tobytes() == want.tobytes()

