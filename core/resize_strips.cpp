// Both passes fused in strips of columns. Two whole passes would write the
// intermediate to memory and read it back, and each would scatter its
// writes with a stride. Here a run of result columns is made at a time: the
// first pass resamples just the input columns those need (a contiguous
// block of the input) into a strip that stays in cache, and the second pass
// turns the strip into those result columns (a contiguous block of the
// result). The strip is kept column by column, so the first pass writes
// each column as one run and the second pass reads and writes runs of
// neighbouring rows, two to a register. Each output is still formed exactly
// as the two whole passes form it, from the same intermediate values with
// the same operations in the same order; columns shared by neighbouring runs
// are simply made twice.
#include "boxlerp_core.h"
#include "hostapi/mex_api.h"
#include "pass_kernel.h"
#include "pass_kernel_avx.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// About 256 KiB of strip: it and the input columns being read fit a core's
// second-level cache (larger strips measured slower).
// 32-bit arithmetic only: a 64-bit division would need a helper from the
// compiler's runtime library on 32-bit targets.
static const int32_t kStripDoubles = 32 * 1024;
static const int32_t kMinStripCols = 16;
// A strip up to 1 MiB is made whole (splitting it measured slower); a larger
// one in blocks of result rows, of about kStripDoubles and at least
// kMinBlockRows rows.
static const int32_t kMaxStripDoubles = 128 * 1024;
static const int32_t kMinBlockRows = 256;

int32_t stripColsFor(int32_t outRows, int32_t inCols) {
    int32_t cols = outRows > 0 ? kStripDoubles / outRows : inCols;
    // Wide enough for two blocks of eight columns in the first pass (and for
    // the two neighbouring columns an enlarging record reads), even when a
    // long column makes the strip outgrow the cache.
    if (cols < kMinStripCols) cols = kMinStripCols;
    return cols < inCols ? cols : inCols;
}

// Second pass for result columns kFirst..kEnd-1 from the records first..end-1
// of the column table; intermediate column j is strip + (j - lo) * outRows,
// result column c is b + c * bStride. Rows are independent, so neighbouring
// rows share each operation.
static void secondPassColumns(const InterpInfo *t, const RecordRun &run, bool up, const double *strip,
                              int32_t outRows, ptrdiff_t bStride, double *b) {
    const int32_t lo = run.lo;
    if (up && run.first < run.end) {
        for (int32_t i = run.first; i < run.end; ++i) {
            const double *x0 = strip + (ptrdiff_t)(t[i].inIndex0 - lo) * outRows;
            const double *x1 = strip + (ptrdiff_t)(t[i].inIndex1 - lo) * outRows;
            double *d = b + t[i].outIndex * bStride;
            const double w0 = t[i].weight0, w1 = t[i].weight1;
            int32_t k = 0;
#if defined(__SSE2__)
            const __m128d v0 = _mm_set1_pd(w0), v1 = _mm_set1_pd(w1);
            for (; k + 4 <= outRows; k += 4) {
                _mm_storeu_pd(d + k, _mm_add_pd(_mm_mul_pd(_mm_loadu_pd(x0 + k), v0), _mm_mul_pd(_mm_loadu_pd(x1 + k), v1)));
                _mm_storeu_pd(d + k + 2,
                              _mm_add_pd(_mm_mul_pd(_mm_loadu_pd(x0 + k + 2), v0), _mm_mul_pd(_mm_loadu_pd(x1 + k + 2), v1)));
            }
#endif
            for (; k < outRows; ++k) d[k] = x0[k] * w0 + x1[k] * w1;
        }
        return;
    }
    int32_t i = run.first;
    for (int32_t c = run.kFirst; c < run.kEnd; ++c) {
        int32_t j = i;
        while (j < run.end && t[j].outIndex == c) ++j;
        double *d = b + c * bStride;
        // A column begun by the previous run holds its partial sums.
        const bool fromDst = c == run.kFirst && run.continued;
        int32_t k = 0;
#if defined(__SSE2__)
        for (; k + 8 <= outRows; k += 8) {
            __m128d a0, a1, a2, a3;
            if (fromDst) {
                a0 = _mm_loadu_pd(d + k), a1 = _mm_loadu_pd(d + k + 2), a2 = _mm_loadu_pd(d + k + 4), a3 = _mm_loadu_pd(d + k + 6);
            } else {
                a0 = a1 = a2 = a3 = _mm_setzero_pd();
            }
            for (int32_t r = i; r < j; ++r) {
                const __m128d w = _mm_set1_pd(t[r].weight0);
                const double *x = strip + (ptrdiff_t)(t[r].inIndex0 - lo) * outRows + k;
                a0 = _mm_add_pd(_mm_mul_pd(w, _mm_loadu_pd(x)), a0);
                a1 = _mm_add_pd(_mm_mul_pd(w, _mm_loadu_pd(x + 2)), a1);
                a2 = _mm_add_pd(_mm_mul_pd(w, _mm_loadu_pd(x + 4)), a2);
                a3 = _mm_add_pd(_mm_mul_pd(w, _mm_loadu_pd(x + 6)), a3);
            }
            _mm_storeu_pd(d + k, a0), _mm_storeu_pd(d + k + 2, a1), _mm_storeu_pd(d + k + 4, a2), _mm_storeu_pd(d + k + 6, a3);
        }
#endif
        for (; k < outRows; ++k) {
            double acc = fromDst ? d[k] : 0.0;
            for (int32_t r = i; r < j; ++r) acc = t[r].weight0 * strip[(ptrdiff_t)(t[r].inIndex0 - lo) * outRows + k] + acc;
            d[k] = acc;
        }
        i = j;
    }
}

void resizePlanes(const double *src, double *dst, double *strip, int32_t stripCols, int32_t inRows,
                  int32_t inCols, int32_t outRows, int32_t outCols, int32_t nPlanes) {
    // An empty result takes no tables: they are internal to this schedule,
    // and an empty result of a huge A would otherwise ask the host for a
    // table it cannot give.
    if (outRows <= 0 || outCols <= 0 || nPlanes <= 0) return;
    int32_t rowCount = 0, colCount = 0;
    const bool rowsUp = outRows > inRows, colsUp = outCols > inCols;
    InterpInfo *rowTable = rowsUp ? interpInfoUp(inRows, outRows, &rowCount) : interpInfoDn(inRows, outRows, &rowCount);
    InterpInfo *colTable = colsUp ? interpInfoUp(inCols, outCols, &colCount) : interpInfoDn(inCols, outCols, &colCount);
    // With no input columns there is no strip to fill: the second pass then
    // writes its zeros (sums of no terms) straight away.
    if (stripCols > 0 || colCount <= 0) {
        const bool wide = wideFor((int64_t)outRows * inCols * nPlanes);
        // A long column can make even the narrowest strip outgrow the
        // cache; then the strip is made a block of result rows at a time.
        // The records of an output are neighbours in the row table, so a
        // block of whole outputs takes a run of them and no sum is split.
        int32_t blockRows = outRows;
        if (stripCols > 0 && outRows > kMaxStripDoubles / stripCols) {
            blockRows = kStripDoubles / stripCols;
            if (blockRows < kMinBlockRows) blockRows = kMinBlockRows;
        }
        // Every plane takes the same runs and blocks. With blocks, the
        // planes are the innermost loop, so a block's records are read from
        // cache for all but the first plane; a whole strip keeps a plane's
        // input and result together instead (that measured faster).
        const bool blocked = blockRows < outRows;
        for (int32_t q = 0; q < (blocked ? 1 : nPlanes); ++q) {
            const int32_t pBegin = blocked ? 0 : q, pEnd = blocked ? nPlanes : q + 1;
            RecordRun run;
            startRuns(&run, 0, false);
            while (nextRun(colTable, colCount, colsUp, outCols, stripCols, outCols, &run)) {
                // Input columns lo..hi through the first pass, then the
                // result columns they make through the second.
                LineSet columns;
                columns.srcStride = inRows;
                columns.sampleBase = 0;
                columns.nLines = run.first < run.end ? run.hi - run.lo + 1 : 0;
                columns.dst = strip;
                columns.dstStride = 1;
                int32_t r0 = 0;
                for (int32_t k0 = 0; k0 < outRows; k0 += blockRows) {
                    const int32_t k1 = outRows - k0 > blockRows ? k0 + blockRows : outRows;
                    int32_t r1 = r0;
                    while (blocked && r1 < rowCount && rowTable[r1].outIndex < k1) ++r1;
                    if (!blocked) r1 = rowCount;
                    const int32_t n = k1 - k0;
                    columns.dstLineStride = n;
                    for (int32_t p = pBegin; p < pEnd; ++p) {
                        columns.src = src + (ptrdiff_t)p * inRows * inCols + (ptrdiff_t)run.lo * inRows;
                        double *b = dst + (ptrdiff_t)p * outRows * outCols;
                        applyRecords(rowTable + r0, r1 - r0, rowsUp, k0, k1, true, false, columns, wide);
                        secondPassColumns(colTable, run, colsUp, strip, n, outRows, b + k0);
                    }
                    r0 = r1;
                }
            }
        }
    }
    mxFree(colTable);
    mxFree(rowTable);
}
