// The pass exactly as first written: every record applied line by line and
// written straight to its transposed place. Not module code; the optimised
// pass and the benchmark are checked against it, bit for bit.
#ifndef BOXLERP_RESAMPLE_REFERENCE_H
#define BOXLERP_RESAMPLE_REFERENCE_H

#include <stdint.h>

void resampleReference(const double *src, double *dst, int32_t inLen, int32_t outLen,
                       int32_t nLines, int32_t nPlanes);

#endif
