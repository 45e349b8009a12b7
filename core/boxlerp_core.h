// Resampling core: interpolation tables for one dimension (as records, the
// form the straightforward passes in tests/reference/ read) and the two
// separable passes. The core touches the host only through
// mxMalloc, mxCalloc and mxFree; it knows nothing of arrays, classes or
// errors.
#ifndef BOXLERP_CORE_H
#define BOXLERP_CORE_H

#include <stdint.h>

// One entry of an interpolation table. An enlarging table sets every field;
// an area table sets outIndex, inIndex0 and weight0 only.
struct InterpInfo {
    int32_t outIndex;  // output sample written (enlarging) or added to (area)
    int32_t inIndex0;  // left input sample (enlarging) or the contributing one
    int32_t inIndex1;  // right input sample; enlarging only
    double weight0;    // weight of inIndex0
    double weight1;    // weight of inIndex1; enlarging only
};

// Linear-interpolation table of exactly outLen records, end samples repeated.
// Sets *count to the number of records (outLen, or 0 when inLen is empty).
// The caller frees the result with mxFree.
InterpInfo *interpInfoUp(int32_t inLen, int32_t outLen, int32_t *count);

// Box-filter (area) table for outLen <= inLen. Sets *count to the records
// written; the block may hold room for more. The caller frees it with mxFree.
InterpInfo *interpInfoDn(int32_t inLen, int32_t outLen, int32_t *count);

// Both passes of a resize: the bits of the straightforward passes, which
// resample every column of every plane of src into a zero-filled
// intermediate of outRows x inCols and then every row of that into dst.
// Every element of dst is written; its old content is never read. Takes
// from the host, in this order, the row table, the column table (each in
// compact form) and one strip of the intermediate, and frees them all; an
// empty result takes (and builds) nothing.
void resizePlanes(const double *src, double *dst, int32_t inRows, int32_t inCols, int32_t outRows,
                  int32_t outCols, int32_t nPlanes);

#endif
