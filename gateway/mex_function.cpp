// The MEX entry point: check the call, size the result, run the two passes.
#include <math.h>
#include <stdint.h>

#include "core/boxlerp_core.h"
#include "export.h"
#include "hostapi/mex_api.h"
#include "messages.h"
#include "size_rules.h"

// Ends the call when a size is not a valid 32-bit size.
static int32_t checkedSize(double value) {
    int32_t size = 0;
    switch (wholeSize(value, &size)) {
    case kSizeNegative: mexErrMsgTxt(MSG_NEGATIVE_SIZE);
    case kSizeTooLarge: mexErrMsgTxt(MSG_SIZE_TOO_LARGE);
    case kSizeOk: break;
    }
    return size;
}

extern "C" BOXLERP_EXPORT void mexFunction(int nlhs, mxArray *plhs[], int nrhs,
                                           const mxArray *prhs[]) {
    // The order of these checks decides which message a wrong call gets.
    if (nrhs != 2 && nrhs != 3) mexErrMsgTxt(MSG_INPUT_COUNT);
    if (nlhs > 1) mexErrMsgTxt(MSG_OUTPUT_COUNT);
    const mxArray *a = prhs[0];
    const int ndim = mxGetNumberOfDimensions_700(a);
    const mxClassID classID = mxGetClassID(a);
    if ((ndim != 2 && ndim != 3) || classID != mxDOUBLE_CLASS) mexErrMsgTxt(MSG_BAD_A);

    const bool sizeForm = nrhs == 3;
    const double first = mxGetScalar(prhs[1]);
    const double second = sizeForm ? mxGetScalar(prhs[2]) : first;

    const int *dims = mxGetDimensions_700(a);
    const int32_t inRows = dims[0];
    const int32_t inCols = dims[1];
    const int32_t nPlanes = ndim == 3 ? dims[2] : 1;

    if (!isfinite(first) || !isfinite(second)) mexErrMsgTxt(MSG_NOT_FINITE);
    int32_t outRows, outCols;
    if (sizeForm) {
        outRows = checkedSize(first);
        outCols = checkedSize(second);
    } else {
        outRows = checkedSize(scaledSize(inRows, first));
        outCols = checkedSize(scaledSize(inCols, first));
    }

    // Beyond this point the passes index every block in 32-bit arithmetic and
    // read only samples that exist.
    if (mxIsSparse(a)) mexErrMsgTxt(MSG_SPARSE_A);
    if ((inRows == 0 && outRows > 0) || (inCols == 0 && outCols > 0)) mexErrMsgTxt(MSG_EMPTY_DIMENSION);
    if (!fitsElementLimit(inRows, inCols, nPlanes) || !fitsElementLimit(outRows, inCols, nPlanes) ||
        !fitsElementLimit(outRows, outCols, nPlanes))
        mexErrMsgTxt(MSG_TOO_MANY_ELEMENTS);

    const int outDims[3] = {outRows, outCols, nPlanes};
    mxArray *b = mxCreateNumericArray_700(3, outDims, classID, mxREAL);
    plhs[0] = b;  // the first slot is filled even when nlhs is 0 (it becomes ans)

    const double *src = (const double *)mxGetData(a);
    double *dst = (double *)mxGetData(b);
    resizePlanes(src, dst, inRows, inCols, outRows, outCols, nPlanes);
}
