// Interpolation tables. The order of every double operation below fixes the
// last bit of the weights (and, near whole numbers, the indices): positions
// advance by repeated addition and are never recomputed from the index.
#include <math.h>

#include "boxlerp_core.h"
#include "table_alloc.h"

InterpInfo *interpInfoUp(int32_t inLen, int32_t outLen, int32_t *count) {
    // Requested before any test: the caller frees whatever comes back.
    InterpInfo *table = allocTable(outLen);
    if (outLen <= 0) {
        *count = outLen;
        return table;
    }
    if (inLen <= 0) {
        // An empty line has no sample a record could name.
        *count = 0;
        return table;
    }
    const double ratio = (double)outLen / (double)inLen;
    const double step = 1.0 / ratio;  // not inLen / outLen: they can differ in the last bit
    double pos = step * 0.5 - 0.5;    // centre of output 0, measured from the centre of input 0
    for (int32_t i = 0; i < outLen; ++i) {
        InterpInfo *r = &table[i];
        r->outIndex = i;
        const int32_t f = (int32_t)floor(pos);
        if (f < 0) {
            r->inIndex0 = 0;
            r->inIndex1 = 0;
            r->weight1 = 0.0;
        } else if (f >= inLen - 1) {
            r->inIndex0 = inLen - 1;
            r->inIndex1 = inLen - 1;
            r->weight1 = 0.0;
        } else {
            // A whole-number position stays an inner record with weight1 == 0.
            r->inIndex0 = f;
            r->inIndex1 = f + 1;
            r->weight1 = pos - (double)f;
        }
        r->weight0 = 1.0 - r->weight1;
        pos = pos + step;
    }
    *count = outLen;
    return table;
}

// Pieces this short (in input samples) are left out of an area sum.
static const double kMinPiece = 0.001;

InterpInfo *interpInfoDn(int32_t inLen, int32_t outLen, int32_t *count) {
    const double ratio = (double)outLen / (double)inLen;
    const double step = 1.0 / ratio;
    // Upper bound on the records: two partial pieces per output sample plus
    // one per whole input sample. Formed in 64 bits so long lines cannot wrap;
    // an empty output (step infinite, outLen * step NaN) gets an empty block.
    int64_t capacity = 0;
    if (outLen > 0) capacity = 2 * (int64_t)outLen + (int64_t)ceil((double)outLen * step);
    InterpInfo *table = allocTable(capacity);

    int32_t n = 0;
    if (outLen >= 1) {
        double start = 0.0;
        double end = step;
        for (int32_t j = 0; j < outLen; ++j) {
            const int32_t b0 = (int32_t)ceil(start);  // first sample boundary at or after start
            const int32_t b1 = (int32_t)floor(end);   // last sample boundary at or before end
            // Every record must name a sample of the line. On very long lines the
            // accumulated end can drift past inLen by more than kMinPiece; the
            // piece beyond the last sample covers nothing and is dropped.
            const double d = (double)b0 - start;
            if (d > kMinPiece && b0 - 1 >= 0 && b0 - 1 < inLen) {
                table[n].outIndex = j;
                table[n].inIndex0 = b0 - 1;
                table[n].weight0 = d * ratio;
                ++n;
            }
            const int32_t wholeEnd = b1 < inLen ? b1 : inLen;
            for (int32_t k = b0 < 0 ? 0 : b0; k < wholeEnd; ++k) {
                table[n].outIndex = j;
                table[n].inIndex0 = k;
                table[n].weight0 = ratio;
                ++n;
            }
            const double e = end - (double)b1;
            if (e > kMinPiece && b1 >= 0 && b1 < inLen) {
                table[n].outIndex = j;
                table[n].inIndex0 = b1;
                table[n].weight0 = e * ratio;
                ++n;
            }
            // The next footprint begins exactly where this one ended.
            start = end;
            end = end + step;
        }
    }
    *count = n;
    return table;
}
