"""The boxlerp case files, read and run through the Python call.

Every build of boxlerp runs the same case files (tests/cases in the source
tree, README.md there gives the format) and compares its results bit for
bit with the same expected outputs. A case is written as a MATLAB call;
here it becomes the Python call that maps to it one to one, or is left out
with the reason when Python cannot pose it (two outputs, sparse or complex
values, a single or integer A that MATLAB refuses and Python converts).
"""
import math
import os
import struct
from dataclasses import dataclass, field

import numpy as np

RULES = ("ceiling", "nearest")

_INTEGER_CLASSES = ("int8", "uint8", "int16", "uint16", "int32", "uint32", "int64", "uint64")
_NUMERIC_CLASSES = ("double", "single") + _INTEGER_CLASSES
_CLASSES = _NUMERIC_CLASSES + ("logical", "char", "cell", "struct", "function_handle")
_WITHOUT_VALUES = ("cell", "struct", "function_handle")


class CaseFileError(ValueError):
    """A case or expected file that does not follow the format."""


@dataclass
class Input:
    cls: str
    dims: tuple
    complex: bool = False
    sparse: bool = False
    shape_only: bool = False
    real: list = field(default_factory=list)
    imag: list = field(default_factory=list)


@dataclass
class Case:
    name: str
    nlhs: int = 1
    inputs: list = field(default_factory=list)


@dataclass
class Expected:
    error: str = None    # the message, or None for a result
    dims: tuple = ()
    bits: list = field(default_factory=list)  # column-major, as unsigned 64-bit patterns


def parse_value(token):
    """A value token: 'x' and 16 hex digits (the bit pattern) or a number."""
    if len(token) == 17 and token[0] == "x":
        return struct.unpack("<d", struct.pack("<Q", int(token[1:], 16)))[0]
    sign = -1.0 if token.startswith("-") else 1.0
    word = token.lstrip("+-")
    if word in ("inf", "Inf", "infinity"):
        return sign * math.inf
    if word in ("nan", "NaN"):
        return math.copysign(math.nan, sign)
    try:
        return float.fromhex(token) if "0x" in token.lower() else float(token)
    except ValueError:
        raise CaseFileError(f"bad value {token!r}") from None


def _tokens(text):
    for number, line in enumerate(text.splitlines(), 1):
        for word in line.split("#", 1)[0].split():
            yield word, number


def _dims(text):
    try:
        dims = tuple(int(d) for d in text.split("x"))
    except ValueError:
        raise CaseFileError(f"bad dimensions {text!r}") from None
    # Trailing singleton dimensions beyond the second are dropped, as the
    # host does.
    while len(dims) > 2 and dims[-1] == 1:
        dims = dims[:-1]
    return dims


def parse_cases(text):
    tokens = list(_tokens(text))
    cases, i = [], 0
    while i < len(tokens):
        if tokens[i][0] != "case" or i + 1 >= len(tokens):
            raise CaseFileError(f"line {tokens[i][1]}: expected 'case NAME'")
        case = Case(tokens[i + 1][0])
        i += 2
        while True:
            if i >= len(tokens):
                raise CaseFileError(f"case {case.name} has no 'end'")
            word, line = tokens[i]
            if word == "end":
                i += 1
                break
            if word == "nlhs":
                case.nlhs = int(tokens[i + 1][0])
                i += 2
                continue
            if word != "input":
                raise CaseFileError(f"line {line}: unexpected {word!r} in case {case.name}")
            cls = tokens[i + 1][0]
            if cls not in _CLASSES:
                raise CaseFileError(f"line {line}: unknown class {cls!r}")
            item = Input(cls, _dims(tokens[i + 2][0]))
            i += 3
            while i < len(tokens) and tokens[i][0] in ("complex", "sparse", "shape"):
                setattr(item, {"complex": "complex", "sparse": "sparse", "shape": "shape_only"}[tokens[i][0]], True)
                i += 1
            if not item.shape_only and cls not in _WITHOUT_VALUES:
                wanted = math.prod(item.dims) * (2 if item.complex else 1)
                values = []
                while len(values) < wanted:
                    token = tokens[i][0]
                    count, star, value = token.partition("*")
                    values.extend([parse_value(value)] * int(count) if star else [parse_value(token)])
                    i += 1
                if len(values) != wanted:
                    raise CaseFileError(f"line {line}: more values than the dimensions hold")
                n = math.prod(item.dims)
                item.real, item.imag = values[:n], values[n:]
            case.inputs.append(item)
        cases.append(case)
    return cases


def parse_expected(text):
    """Runner output (with comments) as name -> Expected."""
    answers, current = {}, None
    for line in text.splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        if line.startswith("case "):
            current = answers[line[5:]] = Expected()
        elif line.startswith("error "):
            current.error = line[6:]
        elif line.startswith("output double "):
            current.dims = _dims(line[14:])
        elif line.startswith("x"):
            current.bits.append(int(line[1:17], 16))
        else:
            raise CaseFileError(f"unexpected line {line!r}")
    return answers


@dataclass
class SuiteCase:
    case: Case
    folder: str                 # "cases", "cases/sizes64", ...
    expected: dict              # rule -> Expected


def load_folder(path, label):
    """Every case of the *.cases files in path with its expected outputs."""
    suite = []
    for name in sorted(os.listdir(path)):
        if not name.endswith(".cases"):
            continue
        stem = os.path.join(path, name[:-6])
        with open(stem + ".cases", encoding="utf-8") as f:
            cases = parse_cases(f.read())
        by_rule = {}
        for rule in RULES:
            candidate = f"{stem}.{rule}.expected"
            file = candidate if os.path.exists(candidate) else stem + ".expected"
            with open(file, encoding="utf-8") as f:
                by_rule[rule] = parse_expected(f.read())
        for case in cases:
            expected = {rule: by_rule[rule].get(case.name) for rule in RULES}
            if None in expected.values():
                raise CaseFileError(f"{stem}: no expected output for case {case.name}")
            suite.append(SuiteCase(case, label, expected))
    return suite


def _cast(values, cls):
    """Values converted to a MATLAB class as cast() does: integers rounded
    half away from zero and saturated, NaN to 0."""
    a = np.array(values, dtype=np.float64)
    if cls == "double":
        return a
    if cls == "single":
        return a.astype(np.float32)
    info = np.iinfo(cls)
    a = np.where(np.isnan(a), 0.0, a)
    a = np.trunc(a + np.copysign(0.5, a))
    return np.clip(a, info.min, info.max).astype(cls)


def _array(item):
    dims = item.dims
    if item.cls in ("cell", "struct"):
        return np.empty(dims, dtype=object)
    if item.cls == "function_handle":
        return math.sin
    if item.shape_only:
        base = np.zeros(1, dtype=np.float32 if item.cls == "single" else np.float64)
        return np.lib.stride_tricks.as_strided(base, shape=dims, strides=(0,) * len(dims), writeable=False)
    if item.cls == "logical":
        values = np.array(item.real, dtype=np.float64) != 0
    elif item.cls == "char":
        values = np.array([chr(int(v)) for v in item.real], dtype="<U1")
    else:
        values = _cast(item.real, item.cls)
    return values.reshape(dims, order="F")


def _argument(item):
    """A scale, rows or cols: one element as a scalar of its class, anything
    else as the array it is."""
    value = _array(item)
    if isinstance(value, np.ndarray) and value.size == 1 and value.dtype != object:
        return value.reshape(())[()]
    return value


def pose(case):
    """The Python call's arguments, or the reason Python cannot pose it."""
    if case.nlhs > 1:
        return None, "a Python call returns one value"
    for item in case.inputs:
        if item.sparse:
            return None, "NumPy has no sparse arrays"
        if item.complex:
            return None, "complex values are refused in Python, read by their real part in MATLAB"
    if case.inputs and case.inputs[0].cls in _NUMERIC_CLASSES[1:]:
        return None, f"a {case.inputs[0].cls} A is refused by MATLAB and converted by value in Python"
    try:
        args = [_array(case.inputs[0])] + [_argument(item) for item in case.inputs[1:]] if case.inputs else []
    except ValueError as error:  # a shape NumPy cannot describe
        return None, f"NumPy cannot make its inputs: {error}"
    return args, None


def _bits(array):
    return array.astype(np.float64).ravel(order="F").view(np.uint64)


def check(resize, args, expected, rule, module_messages):
    """None when resize(*args, rule=rule) gives the expected answer, else
    what differs. A message of the module's own must come word for word as
    a ValueError; the MEX call's refusals of argument types and counts
    (wrong count, a non-double A, a char scale, ...) come as Python's own
    TypeError or ValueError."""
    try:
        B = resize(*args, rule=rule)
    except (TypeError, ValueError) as error:
        if expected.error is None:
            return f"{type(error).__name__} {error}, expected a {_dims_text(expected.dims)} result"
        if expected.error in module_messages and (str(error) != expected.error or not isinstance(error, ValueError)):
            return f"{type(error).__name__} {error!r}, expected ValueError {expected.error!r}"
        return None
    if expected.error is not None:
        return f"B is {_dims_text(B.shape)} {B.dtype}, expected the message {expected.error!r}"
    shape = B.shape
    while len(shape) > 2 and shape[-1] == 1:
        shape = shape[:-1]
    if B.dtype != np.float64 or shape != expected.dims:
        return f"B is {_dims_text(B.shape)} {B.dtype}, expected {_dims_text(expected.dims)} float64"
    got = _bits(B)
    want = np.array(expected.bits, dtype=np.uint64)
    nan_got = (got & np.uint64(0x7FF0000000000000)) == np.uint64(0x7FF0000000000000)
    nan_got &= (got & np.uint64(0x000FFFFFFFFFFFFF)) != 0
    nan_want = (want & np.uint64(0x7FF0000000000000)) == np.uint64(0x7FF0000000000000)
    nan_want &= (want & np.uint64(0x000FFFFFFFFFFFFF)) != 0
    # A NaN matches any NaN; every other value, -0 included, bit for bit.
    same = (got == want) | (nan_got & nan_want)
    if not same.all():
        k = int(np.flatnonzero(~same)[0])
        value = lambda bits: struct.unpack("<d", struct.pack("<Q", int(bits)))[0]
        return (f"B[{k}] (column-major) is x{int(got[k]):016x} ({value(got[k])!r}), expected "
                f"x{int(want[k]):016x} ({value(want[k])!r}); {int((~same).sum())} of {same.size} samples differ")
    return None


def _dims_text(dims):
    return "x".join(str(d) for d in dims)
