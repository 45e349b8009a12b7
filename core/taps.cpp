// Repacks a table of records into spans and weights. The weights are the
// records' own doubles, copied: the bits are fixed in interp_tables.cpp.
#include "taps.h"

#include "hostapi/mex_api.h"
#include "table_alloc.h"

namespace {

// Bytes of n spans, rounded up so that the weights after them are aligned.
uint64_t spanBytes(int32_t n) { return ((uint64_t)n * sizeof(Span) + 7u) & ~(uint64_t)7u; }

// One block for n spans and m weights.
void *allocTaps(int32_t n, int64_t m) { return allocBytes(spanBytes(n) + (uint64_t)m * sizeof(double)); }

}  // namespace

void buildTaps(int32_t inLen, int32_t outLen, Taps *taps) {
    const bool enlarging = outLen > inLen;
    int32_t count = 0;
    InterpInfo *records = enlarging ? interpInfoUp(inLen, outLen, &count) : interpInfoDn(inLen, outLen, &count);
    const int32_t n = outLen > 0 ? outLen : 0;
    // Enlarging: two weights per output; area: one per record.
    const int64_t nWeights = enlarging ? 2 * (int64_t)count : count;
    void *block = allocTaps(n, nWeights);
    Span *span = (Span *)block;
    double *weight = (double *)((char *)block + (size_t)spanBytes(n));
    int32_t maxCount = 0;
    if (enlarging) {
        for (int32_t k = 0; k < count; ++k) {
            const InterpInfo &r = records[k];
            span[k].first = r.inIndex0;
            span[k].count = r.inIndex1 == r.inIndex0 ? 1 : 2;
            span[k].weightAt = 2 * k;
            weight[2 * k] = r.weight0;
            weight[2 * k + 1] = r.weight1;
        }
        maxCount = count > 0 ? 2 : 0;
        for (int32_t k = count; k < n; ++k) span[k].first = 0, span[k].count = 0, span[k].weightAt = 0;
    } else {
        // Records come in output order, and an output's records name
        // consecutive samples in ascending order.
        int32_t i = 0;
        for (int32_t k = 0; k < n; ++k) {
            span[k].first = i < count ? records[i].inIndex0 : 0;
            span[k].weightAt = i;
            const int32_t begin = i;
            for (; i < count && records[i].outIndex == k; ++i) weight[i] = records[i].weight0;
            span[k].count = i - begin;
            if (i - begin > maxCount) maxCount = i - begin;
        }
    }
    mxFree(records);
    // No sample to interpolate (an empty line): sums of no terms, +0 each.
    taps->kind = enlarging && count > 0 ? kLerpTaps : kAreaTaps;
    taps->outLen = n;
    taps->maxCount = maxCount;
    taps->span = span;
    taps->weight = weight;
    taps->block = block;
}
