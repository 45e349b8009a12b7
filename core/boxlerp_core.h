// Resampling core: interpolation tables for one dimension and the separable
// pass that applies them. The core touches the host only through mxMalloc and
// mxFree; it knows nothing of arrays, classes or errors.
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

// Resamples every line of every plane from inLen to outLen samples and writes
// it transposed: sample k of line l of plane p lands at
// dst[p*nLines*outLen + k*nLines + l]. Shrinking (or equal lengths) adds into
// dst, so dst must hold zeros; enlarging overwrites.
void resample(const double *src, double *dst, int32_t inLen, int32_t outLen,
              int32_t nLines, int32_t nPlanes);

// Columns of the intermediate that resizePlanes works on at a time, sized
// so that a strip of them stays in cache: at most inCols, and at least 16
// (or inCols when it is smaller).
int32_t stripColsFor(int32_t outRows, int32_t inCols);

// Both passes of a resize, giving the bits that resample from src into a
// zero-filled intermediate and resample from there into a zero-filled dst
// give. The intermediate is made stripCols columns at a time in strip
// (outRows * stripCols doubles) and consumed by the second pass while still
// in cache. Every element of dst is written; its old content is never read.
// Builds one table per dimension and frees both; an empty result needs
// (and builds) none.
void resizePlanes(const double *src, double *dst, double *strip, int32_t stripCols, int32_t inRows,
                  int32_t inCols, int32_t outRows, int32_t outCols, int32_t nPlanes);

#endif
