// The MEX entry point: check the call, size the result, run the two passes.
#include <math.h>
#include <stdint.h>

#include "core/boxlerp_core.h"
#include "export.h"
#include "core/float_env.h"
#include "host_sizes.h"
#include "hostapi/mex_api.h"
#include "messages.h"
#include "size_rules.h"

// Hands the caller's floating-point state back, then ends the call.
BOXLERP_NORETURN static void failWith(FloatEnv caller, const char *message) {
    floatEnvLeave(caller);
    mexErrMsgTxt(message);
}

#if defined(__i386__)
// On 32-bit x86 mxGetScalar returns its double on the x87 stack. Storing it
// as a double under the caller's control word would raise underflow for a
// subnormal value, and a caller that unmasks underflow would then fault, or
// get nothing stored. It is kept in its 80-bit form, which a store never
// rounds, and made a double once the module's own state is in force.
typedef long double HostScalar;
static HostScalar readScalar(const mxArray *array) {
    typedef long double (*WideScalar)(const mxArray *);
    const WideScalar read = reinterpret_cast<WideScalar>(reinterpret_cast<void (*)()>(BOXLERP_HOST_ENTRY(mxGetScalar)));
    return read(array);
}
#else
typedef double HostScalar;
static HostScalar readScalar(const mxArray *array) { return mxGetScalar(array); }
#endif

// Ends the call when a size is not a valid 32-bit size.
static int32_t checkedSize(double value, FloatEnv caller) {
    int32_t size = 0;
    switch (wholeSize(value, &size)) {
    case kSizeNegative: failWith(caller, MSG_NEGATIVE_SIZE);
    case kSizeTooLarge: failWith(caller, MSG_SIZE_TOO_LARGE);
    case kSizeOk: break;
    }
    return size;
}

// Double, single and the integer classes, which the host numbers 6 to 15.
static bool isNumericClass(const mxArray *arg) {
    const mxClassID classID = mxGetClassID(arg);
    return classID >= mxDOUBLE_CLASS && classID <= mxUINT64_CLASS;
}

// True for exactly one element: every dimension is 1. (A product of 64-bit
// sizes could wrap; a 0xN array has no element.)
static bool hasOneElement(const mxArray *arg) {
    const HostSize ndim = hostDimensionCount(arg);
    const HostSize *dims = hostDimensions(arg);
    for (HostSize i = 0; i < ndim; ++i)
        if (dims[i] != 1) return false;
    return true;
}

extern "C" BOXLERP_EXPORT void mexFunction(int nlhs, mxArray *plhs[], int nrhs,
                                           const mxArray *prhs[]) {
    // The order of these checks decides which message a wrong call gets.
    if (nrhs != 2 && nrhs != 3) mexErrMsgTxt(MSG_INPUT_COUNT);
    if (nlhs > 1) mexErrMsgTxt(MSG_OUTPUT_COUNT);
    const mxArray *a = prhs[0];
    const HostSize ndim = hostDimensionCount(a);
    const mxClassID classID = mxGetClassID(a);
    if ((ndim != 2 && ndim != 3) || classID != mxDOUBLE_CLASS) mexErrMsgTxt(MSG_BAD_A);

    const bool sizeForm = nrhs == 3;
    // Text anywhere is named first: boxlerp(A, [240 360], 'bilinear') then
    // tells first that no method is taken, and the vector after that.
    for (int i = 1; i < nrhs; ++i)
        if (mxGetClassID(prhs[i]) == mxCHAR_CLASS) mexErrMsgTxt(MSG_TEXT_ARGUMENT);
    // Checked before a value is read: mxGetScalar would give a number for a
    // char, a logical or a vector, and some hosts end the call with an error
    // of their own for a cell or struct. The class is asked first, so nothing
    // more is asked of a cell, a struct or a function handle.
    if (sizeForm) {
        if (!isNumericClass(prhs[1]) || !hasOneElement(prhs[1])) mexErrMsgTxt(MSG_ROWS_NOT_SCALAR);
        if (!isNumericClass(prhs[2]) || !hasOneElement(prhs[2])) mexErrMsgTxt(MSG_COLS_NOT_SCALAR);
    } else {
        if (!isNumericClass(prhs[1])) mexErrMsgTxt(MSG_SCALE_NOT_NUMERIC);
        if (!hasOneElement(prhs[1])) mexErrMsgTxt(MSG_SCALE_NOT_SCALAR);
    }
    // volatile: kept in memory, so they are narrowed only after the switch.
    volatile HostScalar firstRead = readScalar(prhs[1]);
    volatile HostScalar secondRead = sizeForm ? readScalar(prhs[2]) : firstRead;

    const HostSize *dims = hostDimensions(a);
#if defined(BOXLERP_HOST_SIZES_730)
    switch (checkWideShape(dims, ndim)) {
    case kWideDimensionTooLarge: mexErrMsgTxt(MSG_DIMENSION_TOO_LARGE);
    case kWideTooManyElements: mexErrMsgTxt(MSG_TOO_MANY_ELEMENTS);
    case kWideShapeOk: break;
    }
#endif
    const int32_t inRows = (int32_t)dims[0];
    const int32_t inCols = (int32_t)dims[1];
    const int32_t nPlanes = ndim == 3 ? (int32_t)dims[2] : 1;
    // Asked here, while the host's own state is in force; its answer is
    // tested below, in the order of the messages.
    const bool sparse = mxIsSparse(a);

    // The size rules and the passes compute under the module's own state.
    const FloatEnv caller = floatEnvEnter();
    const double first = (double)firstRead;
    const double second = (double)secondRead;
    if (!isfinite(first) || !isfinite(second)) failWith(caller, MSG_NOT_FINITE);
    int32_t outRows, outCols;
    if (sizeForm) {
        outRows = checkedSize(first, caller);
        outCols = checkedSize(second, caller);
    } else {
        outRows = checkedSize(scaledSize(inRows, first), caller);
        outCols = checkedSize(scaledSize(inCols, first), caller);
    }

    // Beyond this point the passes index every array in 32-bit arithmetic and
    // read only samples that exist.
    if (sparse) failWith(caller, MSG_SPARSE_A);
    if ((inRows == 0 && outRows > 0) || (inCols == 0 && outCols > 0)) failWith(caller, MSG_EMPTY_DIMENSION);
    if (!fitsElementLimit(inRows, inCols, nPlanes) || !fitsElementLimit(outRows, inCols, nPlanes) ||
        !fitsElementLimit(outRows, outCols, nPlanes))
        failWith(caller, MSG_TOO_MANY_ELEMENTS);

    // The rest of the call runs under the caller's state: the host creates
    // and allocates there, so an error it raises leaves that state in
    // force, and the core enters its own state for its arithmetic itself.
    floatEnvLeave(caller);
    const HostSize outDims[3] = {(HostSize)outRows, (HostSize)outCols, (HostSize)nPlanes};
    mxArray *b = hostCreateRealArray(3, outDims, classID);
    plhs[0] = b;  // the first slot is filled even when nlhs is 0 (it becomes ans)

    const double *src = (const double *)mxGetData(a);
    double *dst = (double *)mxGetData(b);
    // The core takes its tables and strip from the host itself, under the
    // caller's state, and computes under its own.
    resizePlanes(src, dst, inRows, inCols, outRows, outCols, nPlanes);
}
