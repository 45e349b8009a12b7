// The classic host operations on top of Octave's MEX interface.
//
// Octave hands the module 64-bit sizes and numbers its classes its own way;
// the module counts in 32-bit signed integers. Every size that comes in is
// checked here: an array that does not fit is refused with a message, never
// truncated. Built from Octave's non-interleaved interface, so the data
// block of a complex array is its real part.
//
// No state: every answer is computed from the array asked about, and the one
// block handed out without being freed here (the 32-bit dimension vector)
// belongs to the current call, which Octave releases when the call ends.
#include <mex.h>
#include <stdint.h>

#include "gateway/messages.h"
#include "gateway/size_rules.h"
#include "targets/octave/adapter/octave_host.h"

namespace {

// Class numbers of the classic host interface.
enum ClassicClass {
    // clang-format off
    kUnknown = 0, kCell = 1, kStruct = 2, kLogical = 3, kChar = 4, kVoid = 5, kDouble = 6,
    kSingle = 7, kInt8 = 8, kUint8 = 9, kInt16 = 10, kUint16 = 11, kInt32 = 12, kUint32 = 13,
    kInt64 = 14, kUint64 = 15, kFunction = 16,
    // clang-format on
};

// Octave's mex.h spells its array handle as void: the classic handle the
// module passes around is that same pointer.
//
// A complex argument is split into its real and imaginary blocks before
// anything else is asked of it. Octave 7 makes that split the first time the
// data is asked for, and when its size had been asked before, it keeps some
// 80 bytes per call for good (measured: a loop of calls grows without end).
// Asking for the data first moves the split to the start of the call (a
// call that is then refused has paid for it in vain); Octave frees it with
// the call either way.
const mxArray *octaveArray(const mxArray_tag *array) {
    const mxArray *a = static_cast<const mxArray *>(array);
    if (mxIsComplex(a)) (void)mxGetData(a);
    return a;
}

int classicClass(mxClassID id) {
    switch (id) {
    case mxCELL_CLASS: return kCell;
    case mxSTRUCT_CLASS: return kStruct;
    case mxLOGICAL_CLASS: return kLogical;
    case mxCHAR_CLASS: return kChar;
    case mxVOID_CLASS: return kVoid;
    case mxDOUBLE_CLASS: return kDouble;
    case mxSINGLE_CLASS: return kSingle;
    case mxINT8_CLASS: return kInt8;
    case mxUINT8_CLASS: return kUint8;
    case mxINT16_CLASS: return kInt16;
    case mxUINT16_CLASS: return kUint16;
    case mxINT32_CLASS: return kInt32;
    case mxUINT32_CLASS: return kUint32;
    case mxINT64_CLASS: return kInt64;
    case mxUINT64_CLASS: return kUint64;
    case mxFUNCTION_CLASS: return kFunction;
    default: return kUnknown;
    }
}

mxClassID octaveClass(int id) {
    switch (id) {
    case kCell: return mxCELL_CLASS;
    case kStruct: return mxSTRUCT_CLASS;
    case kLogical: return mxLOGICAL_CLASS;
    case kChar: return mxCHAR_CLASS;
    case kVoid: return mxVOID_CLASS;
    case kDouble: return mxDOUBLE_CLASS;
    case kSingle: return mxSINGLE_CLASS;
    case kInt8: return mxINT8_CLASS;
    case kUint8: return mxUINT8_CLASS;
    case kInt16: return mxINT16_CLASS;
    case kUint16: return mxUINT16_CLASS;
    case kInt32: return mxINT32_CLASS;
    case kUint32: return mxUINT32_CLASS;
    case kInt64: return mxINT64_CLASS;
    case kUint64: return mxUINT64_CLASS;
    case kFunction: return mxFUNCTION_CLASS;
    default: return mxUNKNOWN_CLASS;
    }
}

// Element (1,1) of a sparse array: the first stored value of column 1 when
// it sits in row 1, else 0. (Octave's own answer is the first stored value
// wherever it sits, and it refuses a complex sparse array once split.)
double sparseFirstElement(const mxArray *a) {
    const mwIndex *jc = mxGetJc(a);
    const mwIndex *ir = mxGetIr(a);
    if (jc[1] == jc[0] || ir[jc[0]] != 0) return 0.0;
    if (mxIsLogical(a)) return static_cast<const mxLogical *>(mxGetData(a))[jc[0]] ? 1.0 : 0.0;
    return static_cast<const double *>(mxGetData(a))[jc[0]];
}

}  // namespace

extern "C" {

void boxlerp_oct_mexErrMsgTxt(const char *message) {
    // Octave's mexErrMsgTxt unwinds to the interpreter and never comes back;
    // should it ever return, stopping is the only safe thing left.
    mexErrMsgTxt(message);
    __builtin_trap();
}

int boxlerp_oct_mxGetNumberOfDimensions_700(const mxArray_tag *array) {
    const mwSize ndim = mxGetNumberOfDimensions(octaveArray(array));
    if (ndim > INT32_MAX) boxlerp_oct_mexErrMsgTxt(MSG_TOO_MANY_DIMENSIONS);
    return (int)ndim;
}

// A 32-bit copy of the dimension vector, taken from the call's own memory:
// Octave frees every mxMalloc block of a MEX call when the call returns or
// fails, so the copy needs no owner and nothing is kept between calls. The
// whole vector and the element count are proven to fit first, by the check
// the gateway makes of 64-bit sizes.
const int *boxlerp_oct_mxGetDimensions_700(const mxArray_tag *array) {
    const mxArray *a = octaveArray(array);
    const int ndim = boxlerp_oct_mxGetNumberOfDimensions_700(array);
    const mwSize *dims = mxGetDimensions(a);
    switch (checkWideShape(dims, (size_t)ndim)) {
    case kWideDimensionTooLarge: boxlerp_oct_mexErrMsgTxt(MSG_DIMENSION_TOO_LARGE);
    case kWideTooManyElements: boxlerp_oct_mexErrMsgTxt(MSG_TOO_MANY_ELEMENTS);
    case kWideShapeOk: break;
    }
    int *copy = (int *)mxMalloc((size_t)ndim * sizeof(int));
    for (int i = 0; i < ndim; ++i) copy[i] = (int)dims[i];
    return copy;
}

int boxlerp_oct_mxGetClassID(const mxArray_tag *array) {
    return classicClass(mxGetClassID(octaveArray(array)));
}

// The value of the first element, as the classic host gives it: an empty
// array reads as 0 (Octave would end the call with a conversion error of
// its own), a complex one as its real part.
double boxlerp_oct_mxGetScalar(const mxArray_tag *array) {
    const mxArray *a = octaveArray(array);
    if (mxGetNumberOfElements(a) == 0) return 0.0;
    if (mxIsSparse(a)) return sparseFirstElement(a);
    return mxGetScalar(a);
}

void *boxlerp_oct_mxGetData(const mxArray_tag *array) { return mxGetData(octaveArray(array)); }

bool boxlerp_oct_mxIsSparse(const mxArray_tag *array) { return mxIsSparse(octaveArray(array)); }

mxArray_tag *boxlerp_oct_mxCreateNumericArray_700(int ndim, const int *dims, int classID,
                                                  int complexity) {
    if (ndim < 0) ndim = 0;
    for (int i = 0; i < ndim; ++i)
        if (dims[i] < 0) boxlerp_oct_mexErrMsgTxt(MSG_NEGATIVE_SIZE);
    mwSize *wide = (mwSize *)mxMalloc((size_t)ndim * sizeof(mwSize));
    for (int i = 0; i < ndim; ++i) wide[i] = dims[i];
    mxArray *b = mxCreateNumericArray((mwSize)ndim, wide, octaveClass(classID),
                                      complexity == 0 ? mxREAL : mxCOMPLEX);
    mxFree(wide);
    return static_cast<mxArray_tag *>(b);
}

void *boxlerp_oct_mxCalloc(size_t count, size_t elementSize) { return mxCalloc(count, elementSize); }
void *boxlerp_oct_mxMalloc(size_t bytes) { return mxMalloc(bytes); }
void boxlerp_oct_mxFree(void *block) { mxFree(block); }

}  // extern "C"
