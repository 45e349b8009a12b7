// boxlerp._boxlerp: the core's resize for NumPy arrays.
//
// Two functions, called by boxlerp/__init__.py once it has checked the
// argument types:
//   plan(shape, first, second, size_form, nearest) -> (rows, cols)
//       the result size by the module's size rules, and the module's size
//       checks in its order, each refusal a ValueError with its message;
//   resize(A, rows, cols, refuse_at=-1) -> B
//       both passes of the core on A (any layout, any real dtype), without
//       the interpreter's lock.
// messages holds every text these two raise, so callers (the self-test)
// can tell the module's refusals from the package's own.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <numpy/arrayobject.h>

#include <math.h>
#include <stdint.h>
#include <stdlib.h>

#include "core/boxlerp_core.h"
#include "core/float_env.h"
#include "gateway/host_sizes.h"
#include "gateway/messages.h"
#include "gateway/size_rules.h"
#include "layout_copy.h"
#include "targets/ledger/host_ledger.h"

namespace {

// The scratch planes of one batch (copyIn, copyOut below): within the
// second-level caches' reach together, and small beside the result, so
// that freeing them hands the heap nothing it gives back to the system.
const int64_t kScratchBytes = 4 << 20;

// clang-format off
const char *const kMessages[] = {
    MSG_DIMENSION_TOO_LARGE, MSG_TOO_MANY_ELEMENTS, MSG_NOT_FINITE, MSG_NEGATIVE_SIZE,
    MSG_SIZE_TOO_LARGE, MSG_EMPTY_DIMENSION,
};
// clang-format on

PyObject *refuse(const char *message) {
    PyErr_SetString(PyExc_ValueError, message);
    return nullptr;
}

// The dimensions of A as the module reads them: rows, cols and planes (1
// for a 2-D array). False, with the error set, when ndim is not 2 or 3 or
// a dimension does not fit the module's 32-bit sizes.
bool readShape(const npy_intp *dims, int ndim, int32_t shape[3]) {
    if (ndim != 2 && ndim != 3) {
        PyErr_SetString(PyExc_ValueError, "A must be 2-D or 3-D");
        return false;
    }
    size_t wide[3];
    for (int k = 0; k < ndim; ++k) wide[k] = (size_t)dims[k];
    switch (checkWideShape(wide, (size_t)ndim)) {
    case kWideDimensionTooLarge: refuse(MSG_DIMENSION_TOO_LARGE); return false;
    case kWideTooManyElements: refuse(MSG_TOO_MANY_ELEMENTS); return false;
    case kWideShapeOk: break;
    }
    shape[0] = (int32_t)dims[0];
    shape[1] = (int32_t)dims[1];
    shape[2] = ndim == 3 ? (int32_t)dims[2] : 1;
    return true;
}

// The checks the module makes once the result size is known, in its order.
bool checkResultSize(const int32_t in[3], int32_t outRows, int32_t outCols) {
    if ((in[0] == 0 && outRows > 0) || (in[1] == 0 && outCols > 0)) {
        refuse(MSG_EMPTY_DIMENSION);
        return false;
    }
    if (!fitsElementLimit(in[0], in[1], in[2]) || !fitsElementLimit(outRows, in[1], in[2]) ||
        !fitsElementLimit(outRows, outCols, in[2])) {
        refuse(MSG_TOO_MANY_ELEMENTS);
        return false;
    }
    return true;
}

const char *sizeProblem(SizeStatus status) {
    return status == kSizeNegative ? MSG_NEGATIVE_SIZE : MSG_SIZE_TOO_LARGE;
}

PyObject *plan(PyObject *, PyObject *args) {
    PyObject *shapeArg;
    double first, second;
    int sizeForm, nearest;
    if (!PyArg_ParseTuple(args, "O!ddpp", &PyTuple_Type, &shapeArg, &first, &second, &sizeForm, &nearest))
        return nullptr;
    const Py_ssize_t ndim = PyTuple_GET_SIZE(shapeArg);
    npy_intp dims[3] = {0, 0, 0};
    for (Py_ssize_t k = 0; k < ndim && k < 3; ++k) {
        dims[k] = PyLong_AsSsize_t(PyTuple_GET_ITEM(shapeArg, k));
        if (dims[k] < 0) {
            if (!PyErr_Occurred()) PyErr_SetString(PyExc_ValueError, "a dimension of A is negative");
            return nullptr;
        }
    }
    int32_t in[3];
    if (!readShape(dims, (int)ndim, in)) return nullptr;

    // The size rules compute under the module's own floating-point state,
    // as they do in the MEX entry point.
    const FloatEnv caller = floatEnvEnter();
    const char *problem = nullptr;
    int32_t outRows = 0, outCols = 0;
    if (!isfinite(first) || !isfinite(second)) {
        problem = MSG_NOT_FINITE;
    } else {
        auto scaled = [&](double size) { return nearest ? scaledSizeNearest(size, first) : scaledSizeCeiling(size, first); };
        const double rowsValue = sizeForm ? first : scaled(in[0]);
        const double colsValue = sizeForm ? second : scaled(in[1]);
        const SizeStatus rowsStatus = wholeSize(rowsValue, &outRows);
        const SizeStatus colsStatus = rowsStatus == kSizeOk ? wholeSize(colsValue, &outCols) : kSizeOk;
        if (rowsStatus != kSizeOk) problem = sizeProblem(rowsStatus);
        else if (colsStatus != kSizeOk) problem = sizeProblem(colsStatus);
    }
    floatEnvLeave(caller);
    if (problem) return refuse(problem);
    if (!checkResultSize(in, outRows, outCols)) return nullptr;
    return Py_BuildValue("(ii)", (int)outRows, (int)outCols);
}

DoubleView viewOf(PyArrayObject *array) {
    DoubleView view;
    view.data = (char *)PyArray_DATA(array);
    const int ndim = PyArray_NDIM(array);
    for (int k = 0; k < 3; ++k) {
        view.extent[k] = k < ndim ? (int64_t)PyArray_DIM(array, k) : 1;
        view.stride[k] = k < ndim ? (int64_t)PyArray_STRIDE(array, k) : 0;
    }
    return view;
}

// One call's arrays, as the passes see them without the lock.
struct Passes {
    const double *src;
    double *dst;
    int32_t in[3];
    int32_t outRows, outCols;
};

void runPasses(void *context) {
    const Passes *p = static_cast<const Passes *>(context);
    resizePlanes(p->src, p->dst, p->in[0], p->in[1], p->outRows, p->outCols, p->in[2]);
}

PyObject *resize(PyObject *, PyObject *args, PyObject *kwargs) {
    static const char *keywords[] = {"A", "rows", "cols", "refuse_at", nullptr};
    PyArrayObject *a;
    int outRowsArg, outColsArg;
    long long refuseAt = -1;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O!ii|L", const_cast<char **>(keywords), &PyArray_Type, &a,
                                     &outRowsArg, &outColsArg, &refuseAt))
        return nullptr;
    const int ndim = PyArray_NDIM(a);
    int32_t in[3];
    if (!readShape(PyArray_DIMS(a), ndim, in)) return nullptr;
    if (outRowsArg < 0 || outColsArg < 0) return refuse(MSG_NEGATIVE_SIZE);
    const int32_t outRows = outRowsArg, outCols = outColsArg;
    if (!checkResultSize(in, outRows, outCols)) return nullptr;
    const char kind = PyArray_DESCR(a)->kind;
    if ((kind != 'f' && kind != 'i' && kind != 'u') || PyArray_ITEMSIZE(a) > 8) {
        PyErr_SetString(PyExc_TypeError, "A must be an array of integers or of floats of at most 64 bits");
        return nullptr;
    }

    // The result keeps A's layout, as NumPy's own operations do: a Fortran-
    // order A gives a Fortran-order B (which the core writes straight
    // into), anything else a C-order B.
    const bool fortranResult = PyArray_IS_F_CONTIGUOUS(a) && !PyArray_IS_C_CONTIGUOUS(a);

    // The core reads column-major planes of native doubles. Another dtype
    // is cast by NumPy straight into that layout; a double array in any
    // other layout is copied into it below, without the lock.
    PyArrayObject *source;
    const bool nativeDouble = PyArray_TYPE(a) == NPY_DOUBLE && PyArray_ISNOTSWAPPED(a) && PyArray_ISALIGNED(a);
    if (nativeDouble) {
        Py_INCREF(a);
        source = a;
    } else {
        source = (PyArrayObject *)PyArray_FromAny((PyObject *)a, PyArray_DescrFromType(NPY_DOUBLE), 0, 0,
                                                  NPY_ARRAY_F_CONTIGUOUS | NPY_ARRAY_ALIGNED | NPY_ARRAY_NOTSWAPPED, nullptr);
        if (!source) return nullptr;
    }
    const npy_intp planes = ndim == 3 ? PyArray_DIM(a, 2) : 1;
    const npy_intp outDims[3] = {outRows, outCols, planes};
    PyArrayObject *result = (PyArrayObject *)PyArray_EMPTY(ndim, outDims, NPY_DOUBLE, fortranResult ? 1 : 0);
    if (!result) {
        Py_DECREF(source);
        return nullptr;
    }
    // Where A or B is not column-major planes, the core works through
    // scratch planes, a batch of planes at a time: a batch of a few MiB is
    // reused from plane to plane while it is still in cache, where whole
    // copies of A and B would each be fresh memory (page faults) and
    // out of cache by the time they are read.
    const bool copyIn = PyArray_SIZE(source) > 0 && !PyArray_IS_F_CONTIGUOUS(source);
    const bool copyOut = PyArray_SIZE(result) > 0 && !PyArray_IS_F_CONTIGUOUS(result);
    // Planes interleaved in A (a colour axis last in C order) share A's
    // cache lines: A is then copied whole, once, rather than read again for
    // every batch.
    const bool wholeIn = copyIn && ndim == 3 && planes > 1 &&
                         labs((long)PyArray_STRIDE(source, 2)) < labs((long)PyArray_STRIDE(source, 0)) &&
                         labs((long)PyArray_STRIDE(source, 2)) < labs((long)PyArray_STRIDE(source, 1));
    const int64_t planeBytes =
        ((copyIn && !wholeIn ? (int64_t)in[0] * in[1] : 0) + (copyOut ? (int64_t)outRows * outCols : 0)) * 8;
    int64_t batch = planes;
    if (planeBytes > 0 && planes > 0) {
        batch = kScratchBytes / planeBytes;
        if (batch < 1) batch = 1;
        if (batch > planes) batch = planes;
    }
    PyArrayObject *work = nullptr;     // a batch of A's planes, column-major
    PyArrayObject *written = nullptr;  // a batch of B's planes, column-major
    const npy_intp workDims[3] = {in[0], in[1], wholeIn ? planes : (npy_intp)batch};
    const npy_intp writtenDims[3] = {outRows, outCols, (npy_intp)batch};
    if (copyIn) work = (PyArrayObject *)PyArray_EMPTY(3, workDims, NPY_DOUBLE, 1);
    if (copyOut) written = (PyArrayObject *)PyArray_EMPTY(3, writtenDims, NPY_DOUBLE, 1);
    if ((copyIn && !work) || (copyOut && !written)) {
        Py_XDECREF(written);
        Py_XDECREF(work);
        Py_DECREF(result);
        Py_DECREF(source);
        return nullptr;
    }

    CallLedger ledger;
    ledger.refuseAt = refuseAt;
    const DoubleView sourceView = viewOf(source), resultView = viewOf(result);
    bool completed = true;
    int64_t blocksLeft = 0;
    Py_BEGIN_ALLOW_THREADS
    if (wholeIn) copyView(sourceView, viewOf(work));
    for (int64_t p0 = 0; p0 < planes && completed && blocksLeft == 0; p0 += batch) {
        const int64_t n = planes - p0 < batch ? planes - p0 : batch;
        Passes passes = {nullptr, nullptr, {in[0], in[1], (int32_t)n}, outRows, outCols};
        if (wholeIn) {
            passes.src = (const double *)PyArray_DATA(work) + p0 * (int64_t)in[0] * in[1];
        } else if (copyIn) {
            DoubleView from = sourceView, to = viewOf(work);
            from.data += p0 * from.stride[2];
            from.extent[2] = to.extent[2] = n;
            copyView(from, to);
            passes.src = (const double *)PyArray_DATA(work);
        } else {
            passes.src = (const double *)PyArray_DATA(source) + p0 * (int64_t)in[0] * in[1];
        }
        passes.dst = copyOut ? (double *)PyArray_DATA(written) : (double *)PyArray_DATA(result) + p0 * (int64_t)outRows * outCols;
        completed = runWithLedger(&ledger, runPasses, &passes, &blocksLeft);
        if (completed && copyOut) {
            DoubleView from = viewOf(written), to = resultView;
            to.data += p0 * to.stride[2];
            from.extent[2] = to.extent[2] = n;
            copyView(from, to);
        }
    }
    Py_END_ALLOW_THREADS

    Py_XDECREF(written);
    Py_XDECREF(work);
    Py_DECREF(source);
    if (!completed) {
        Py_DECREF(result);
        return PyErr_Format(PyExc_MemoryError,
                            "boxlerp: no memory for the resize's tables or intermediate (%zu bytes asked)",
                            ledger.refusedBytes);
    }
    if (blocksLeft != 0) {
        // The core frees all it takes: a block left over is a fault of the
        // core's, said loudly (the ledger has freed it).
        Py_DECREF(result);
        return PyErr_Format(PyExc_SystemError, "boxlerp: the core left %lld blocks unfreed", (long long)blocksLeft);
    }
    return (PyObject *)result;
}

PyMethodDef methods[] = {
    {"plan", plan, METH_VARARGS, "plan(shape, first, second, size_form, nearest) -> (rows, cols)"},
    {"resize", (PyCFunction)(void (*)(void))resize, METH_VARARGS | METH_KEYWORDS,
     "resize(A, rows, cols, refuse_at=-1) -> B"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef moduleDef = {PyModuleDef_HEAD_INIT, "_boxlerp", "The boxlerp core for NumPy arrays.", -1, methods,
                         nullptr, nullptr, nullptr, nullptr};

}  // namespace

PyMODINIT_FUNC PyInit__boxlerp(void) {
    import_array();
    PyObject *module = PyModule_Create(&moduleDef);
    if (!module) return nullptr;
    const Py_ssize_t count = sizeof kMessages / sizeof kMessages[0];
    PyObject *messages = PyTuple_New(count);
    if (!messages) {
        Py_DECREF(module);
        return nullptr;
    }
    for (Py_ssize_t k = 0; k < count; ++k) {
        PyObject *text = PyUnicode_FromString(kMessages[k]);
        if (!text) {
            Py_DECREF(messages);
            Py_DECREF(module);
            return nullptr;
        }
        PyTuple_SET_ITEM(messages, k, text);
    }
    if (PyModule_AddObject(module, "messages", messages) < 0 ||
        PyModule_AddStringConstant(module, "version", BOXLERP_VERSION) < 0) {
        Py_DECREF(messages);
        Py_DECREF(module);
        return nullptr;
    }
    return module;
}
