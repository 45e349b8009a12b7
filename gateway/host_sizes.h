// The size interface of this build's host: the *_700 operations (32-bit
// ints) or the *_730 ones (size_t, BOXLERP_HOST_SIZES_730). The module
// counts in 32-bit sizes either way; 64-bit sizes are checked against its
// limits when A's dimensions are read, before anything is created, and
// never truncated (checkWideShape, size_rules.h).
#ifndef BOXLERP_HOST_SIZES_H
#define BOXLERP_HOST_SIZES_H

#include <stddef.h>
#include <stdint.h>

#include "hostapi/mex_api.h"

#if defined(BOXLERP_HOST_SIZES_730)
typedef size_t HostSize;
static inline HostSize hostDimensionCount(const mxArray *a) { return mxGetNumberOfDimensions_730(a); }
static inline const HostSize *hostDimensions(const mxArray *a) { return mxGetDimensions_730(a); }
static inline mxArray *hostCreateRealArray(HostSize ndim, const HostSize *dims, mxClassID classID) {
    return mxCreateNumericArray_730(ndim, dims, classID, mxREAL);
}
#else
typedef int HostSize;
static inline HostSize hostDimensionCount(const mxArray *a) { return mxGetNumberOfDimensions_700(a); }
static inline const HostSize *hostDimensions(const mxArray *a) { return mxGetDimensions_700(a); }
static inline mxArray *hostCreateRealArray(HostSize ndim, const HostSize *dims, mxClassID classID) {
    return mxCreateNumericArray_700(ndim, dims, classID, mxREAL);
}
#endif

#endif
