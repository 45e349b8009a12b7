// One separable pass: resample every line along the first dimension and write
// the result transposed, so a second pass works on the other dimension. The
// schedule lives in pass_kernel.cpp.
#include "boxlerp_core.h"
#include "hostapi/mex_api.h"
#include "pass_kernel.h"
#include "pass_kernel_avx.h"

void resample(const double *src, double *dst, int32_t inLen, int32_t outLen,
              int32_t nLines, int32_t nPlanes) {
    int32_t count = 0;
    const bool enlarging = outLen > inLen;
    InterpInfo *table = enlarging ? interpInfoUp(inLen, outLen, &count)
                                  : interpInfoDn(inLen, outLen, &count);
    // With no record, no line or no plane there is nothing to write, and the
    // walk is skipped: an empty array may still have up to 2^31 - 1 planes of
    // empty lines.
    if (count > 0 && nLines > 0 && nPlanes > 0 && outLen > 0) {
        const bool wide = wideFor((int64_t)nLines * outLen * nPlanes);
        for (int32_t p = 0; p < nPlanes; ++p) {
            LineSet lines;
            lines.src = src + (ptrdiff_t)p * nLines * inLen;
            lines.srcStride = inLen;
            lines.sampleBase = 0;
            lines.nLines = nLines;
            lines.dst = dst + (ptrdiff_t)p * nLines * outLen;
            lines.dstStride = nLines;
            lines.dstLineStride = 1;
            applyRecords(table, count, enlarging, 0, outLen, false, false, lines, wide);
        }
    }
    mxFree(table);
}
