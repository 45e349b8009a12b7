# Every memory layout and real dtype gives the bits of the same matrix as a
# Fortran-order float64 array (what MATLAB holds), the input is left as it
# was, and the result is a new array in the input's layout.
import numpy as np
import pytest

from boxlerp import boxlerp

RNG = np.random.default_rng(20270103)
# Odd sizes and a shrink on one axis with an enlargement on the other, so a
# swapped axis or a wrong stride changes the result.
IMAGE = RNG.random((37, 53, 3)) * 255


def _layouts():
    f = np.asfortranarray(IMAGE)
    wide = np.zeros((74, 106, 6))
    wide[::2, ::2, ::2] = IMAGE
    readonly = IMAGE.copy()
    readonly.setflags(write=False)
    swapped = IMAGE.astype(IMAGE.dtype.newbyteorder(">"))
    unaligned = np.frombuffer(b"\0" + IMAGE.tobytes(), dtype=np.float64, offset=1).reshape(IMAGE.shape)
    return {
        "C order H x W x 3": IMAGE,
        "Fortran order": f,
        "strided view": wide[::2, ::2, ::2],
        "negative strides": IMAGE[::-1, ::-1, ::-1][::-1, ::-1, ::-1],
        "flipped copy flipped back": np.flip(np.flip(IMAGE, 0).copy(), 0),
        "planes first, transposed": np.ascontiguousarray(IMAGE.transpose(2, 0, 1)).transpose(1, 2, 0),
        "read-only": readonly,
        "big-endian": swapped,
        "unaligned": unaligned,
        "zero stride": np.broadcast_to(IMAGE[:1], IMAGE.shape),
    }


@pytest.mark.parametrize("size", [(0.5,), (2,), (20, 90), (1, 1), (37, 53)], ids=str)
@pytest.mark.parametrize("name", list(_layouts()))
def test_layout_gives_the_fortran_bits(name, size):
    A = _layouts()[name]
    before = A.copy()
    reference = boxlerp(np.asfortranarray(np.array(A, dtype=np.float64)), *size)
    B = boxlerp(A, *size)
    assert B.tobytes(order="F") == reference.tobytes(order="F")
    np.testing.assert_array_equal(A, before)
    assert B.dtype == np.float64 and B.flags.owndata and B.flags.writeable
    fortran = A.flags.f_contiguous and not A.flags.c_contiguous
    assert (B.flags.f_contiguous if fortran else B.flags.c_contiguous)


@pytest.mark.parametrize("shape,size", [((700, 900, 3), (0.5,)), ((300, 400, 4), (700, 500)), ((5, 1200, 9), (3,))])
def test_large_c_order_image_gives_the_fortran_bits(shape, size):
    # Large enough that A and B pass through scratch planes in batches.
    A = RNG.random(shape)
    B = boxlerp(A, *size)
    assert B.flags.c_contiguous
    assert B.tobytes(order="F") == boxlerp(np.asfortranarray(A), *size).tobytes(order="F")


def test_planes_are_axis_2_and_resized_alone():
    B = boxlerp(IMAGE, 20, 90)
    for k in range(3):
        assert B[:, :, k].tobytes() == boxlerp(IMAGE[:, :, k], 20, 90).tobytes()


def test_axis_0_is_resampled_first():
    # Resampling the columns first would round differently: the transposed
    # problem is not the transpose of the result, bit for bit.
    A = RNG.random((41, 29))
    B = boxlerp(A, 30, 70)
    assert B.shape == (30, 70)
    assert boxlerp(A.T, 70, 30).T.tobytes() != B.tobytes()


@pytest.mark.parametrize("dtype", ["uint8", "int8", "uint16", "int16", "int32", "uint32", "int64", "uint64",
                                   "float16", "float32"])
def test_dtype_converted_by_value(dtype):
    info = np.iinfo(dtype) if np.dtype(dtype).kind in "iu" else np.finfo(dtype)
    A = np.array([[info.min, 0, 1], [2, 3, info.max]], dtype=dtype)
    if np.dtype(dtype).itemsize == 8 and np.dtype(dtype).kind in "iu":
        A = np.array([[-(2**53) if info.min < 0 else 0, 0, 1], [2, 3, 2**53]], dtype=dtype)
    B = boxlerp(A, 3, 5)
    assert B.tobytes() == boxlerp(A.astype(np.float64), 3, 5).tobytes()


def test_image_of_uint8_in_c_order():
    image = (IMAGE.astype(np.uint8))
    B = boxlerp(image, 0.5)
    assert B.shape == (19, 27, 3) and B.flags.c_contiguous
    assert B.tobytes() == boxlerp(np.asfortranarray(image, dtype=np.float64), 0.5).copy(order="C").tobytes()


@pytest.mark.parametrize("shape,size,want", [
    ((0, 5), (2,), (0, 10)),
    ((4, 4, 0), (2,), (8, 8, 0)),
    ((3, 5), (0,), (0, 0)),
    ((3, 5), (2.9, 0.5), (2, 0)),
    ((0, 0), (3,), (0, 0)),
])
def test_zero_sizes(shape, size, want):
    for order in "CF":
        B = boxlerp(np.zeros(shape, order=order), *size)
        assert B.shape == want and B.dtype == np.float64


def test_list_input():
    assert boxlerp([[1, 2], [3, 4]], 1, 1).tobytes() == np.array([[2.5]]).tobytes()
