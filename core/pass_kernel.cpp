// The schedule of a pass. Output sample k of neighbouring lines are
// neighbours in a transposed result, and neighbouring columns of the strip
// that the fused resize fills are a fixed stride apart. Either way lines are
// taken eight at a time: a window of their inputs is transposed into a small
// tile on the stack, and each output sample of all eight is computed side by
// side (two per SSE2 register, four per AVX one) and stored as one run or
// one sample per column. The outputs are walked in windows for the whole set
// of lines before moving on, so the destination rows being written stay few
// and hot. Every lane does the scalar operations of the straightforward pass
// in its order, so the bits are the same.
#include "pass_kernel.h"
#include "pass_kernel_avx.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Input samples per window: 256 samples of 8 lines are 16 KiB of tile.
const int32_t kWindow = 256;
// Output samples per window: each is a destination row that the blocks of
// lines extend one after another, and so few rows stay in the first-level
// cache and its page table until they are complete.
const int32_t kWindowOutputs = 16;

// Scalar form for lines that do not fill a block, and for builds without SSE2.
void windowScalar(const InterpInfo *records, const RecordRun &w, bool enlarging, bool dstIsZero, int32_t kBegin, const LineSet &s, int32_t l) {
    const double *line = s.src + l * s.srcStride;
    const int32_t b = s.sampleBase;
    double *base = s.dst + l * s.dstLineStride;
    if (enlarging) {
        for (int32_t i = w.first; i < w.end; ++i) {
            const InterpInfo &r = records[i];
            // Both products are always formed: a zero weight must not mask a
            // non-finite neighbour.
            base[(r.outIndex - kBegin) * s.dstStride] = line[r.inIndex0 - b] * r.weight0 + line[r.inIndex1 - b] * r.weight1;
        }
        return;
    }
    int32_t i = w.first;
    for (int32_t k = w.kFirst; k < w.kEnd; ++k) {
        double *d = base + (k - kBegin) * s.dstStride;
        // A zero destination is +0, which is also what the sum starts from.
        double acc = (dstIsZero && !(k == w.kFirst && w.continued)) ? 0.0 : *d;
        for (; i < w.end && records[i].outIndex == k; ++i)
            acc = records[i].weight0 * line[records[i].inIndex0 - b] + acc;
        *d = acc;
    }
}

#if defined(__SSE2__)

const int32_t kBlock = 8;  // lines computed side by side

// tile[i * 8 + j] = sample i of line j, for n samples from src. A block of
// fewer than eight lines repeats its last line in the lanes it lacks.
void transposeBlock(const double *src, ptrdiff_t stride, int32_t nValid, int32_t n, double *tile) {
    const double *line[kBlock];
    for (int32_t j = 0; j < kBlock; ++j) line[j] = src + (j < nValid ? j : nValid - 1) * stride;
    const double *l0 = line[0], *l1 = line[1], *l2 = line[2], *l3 = line[3];
    const double *l4 = line[4], *l5 = line[5], *l6 = line[6], *l7 = line[7];
    int32_t i = 0;
    for (; i + 2 <= n; i += 2) {
        // All eight lines in one step, so their cache misses overlap.
        const __m128d a0 = _mm_loadu_pd(l0 + i), a1 = _mm_loadu_pd(l1 + i);
        const __m128d a2 = _mm_loadu_pd(l2 + i), a3 = _mm_loadu_pd(l3 + i);
        const __m128d a4 = _mm_loadu_pd(l4 + i), a5 = _mm_loadu_pd(l5 + i);
        const __m128d a6 = _mm_loadu_pd(l6 + i), a7 = _mm_loadu_pd(l7 + i);
        double *t = tile + i * kBlock;
        _mm_store_pd(t + 0, _mm_unpacklo_pd(a0, a1));
        _mm_store_pd(t + 2, _mm_unpacklo_pd(a2, a3));
        _mm_store_pd(t + 4, _mm_unpacklo_pd(a4, a5));
        _mm_store_pd(t + 6, _mm_unpacklo_pd(a6, a7));
        _mm_store_pd(t + 8, _mm_unpackhi_pd(a0, a1));
        _mm_store_pd(t + 10, _mm_unpackhi_pd(a2, a3));
        _mm_store_pd(t + 12, _mm_unpackhi_pd(a4, a5));
        _mm_store_pd(t + 14, _mm_unpackhi_pd(a6, a7));
    }
    if (i < n) {
        double *t = tile + i * kBlock;
        t[0] = l0[i], t[1] = l1[i], t[2] = l2[i], t[3] = l3[i];
        t[4] = l4[i], t[5] = l5[i], t[6] = l6[i], t[7] = l7[i];
    }
}

// Lanes j and j+1 of a block: side by side, or each in its own column; in a
// partial block only the lanes of lines that exist.
template <bool kTransposed>
inline __m128d loadPair(const double *d, ptrdiff_t lineStride) {
    return kTransposed ? _mm_loadu_pd(d) : _mm_loadh_pd(_mm_load_sd(d), d + lineStride);
}
template <bool kTransposed, bool kPartial>
inline void storePair(double *d, ptrdiff_t lineStride, __m128d v, int32_t j, int32_t nValid) {
    if (kPartial) {
        if (j < nValid) _mm_store_sd(d, v);
        if (j + 1 < nValid) _mm_storeh_pd(d + lineStride, v);
    } else if (kTransposed) {
        _mm_storeu_pd(d, v);
    } else {
        _mm_store_sd(d, v);
        _mm_storeh_pd(d + lineStride, v);
    }
}

template <bool kTransposed, bool kPartial>
void windowBlock(const InterpInfo *records, const RecordRun &w, bool enlarging, bool dstIsZero, int32_t kBegin,
                 const LineSet &s, int32_t l, int32_t nValid, const double *tile) {
    const ptrdiff_t ls = s.dstLineStride;
    double *base = s.dst + l * ls;
    if (enlarging) {
        for (int32_t i = w.first; i < w.end; ++i) {
            const InterpInfo &r = records[i];
            const __m128d w0 = _mm_set1_pd(r.weight0), w1 = _mm_set1_pd(r.weight1);
            const double *x0 = tile + (r.inIndex0 - w.lo) * kBlock;
            const double *x1 = tile + (r.inIndex1 - w.lo) * kBlock;
            double *d = base + (r.outIndex - kBegin) * s.dstStride;
            for (int j = 0; j < kBlock; j += 2)
                storePair<kTransposed, kPartial>(
                    d + j * ls, ls, _mm_add_pd(_mm_mul_pd(_mm_load_pd(x0 + j), w0), _mm_mul_pd(_mm_load_pd(x1 + j), w1)), j,
                    nValid);
        }
        return;
    }
    int32_t i = w.first;
    for (int32_t k = w.kFirst; k < w.kEnd; ++k) {
        double *d = base + (k - kBegin) * s.dstStride;
        // The sum is kept in registers from the destination's value (+0 when
        // the destination is known to be zero) and stored once.
        __m128d a0, a1, a2, a3;
        if (dstIsZero && !(k == w.kFirst && w.continued)) {
            a0 = a1 = a2 = a3 = _mm_setzero_pd();
        } else if (kPartial) {
            // Lanes of missing lines are computed but never stored.
            double lanes[kBlock];
            for (int32_t j = 0; j < kBlock; ++j) lanes[j] = j < nValid ? d[j * ls] : 0.0;
            a0 = _mm_loadu_pd(lanes), a1 = _mm_loadu_pd(lanes + 2), a2 = _mm_loadu_pd(lanes + 4), a3 = _mm_loadu_pd(lanes + 6);
        } else {
            a0 = loadPair<kTransposed>(d, ls), a1 = loadPair<kTransposed>(d + 2 * ls, ls);
            a2 = loadPair<kTransposed>(d + 4 * ls, ls), a3 = loadPair<kTransposed>(d + 6 * ls, ls);
        }
        for (; i < w.end && records[i].outIndex == k; ++i) {
            const InterpInfo &r = records[i];
            const __m128d wt = _mm_set1_pd(r.weight0);
            const double *x = tile + (r.inIndex0 - w.lo) * kBlock;
            a0 = _mm_add_pd(_mm_mul_pd(wt, _mm_load_pd(x + 0)), a0);
            a1 = _mm_add_pd(_mm_mul_pd(wt, _mm_load_pd(x + 2)), a1);
            a2 = _mm_add_pd(_mm_mul_pd(wt, _mm_load_pd(x + 4)), a2);
            a3 = _mm_add_pd(_mm_mul_pd(wt, _mm_load_pd(x + 6)), a3);
        }
        storePair<kTransposed, kPartial>(d, ls, a0, 0, nValid);
        storePair<kTransposed, kPartial>(d + 2 * ls, ls, a1, 2, nValid);
        storePair<kTransposed, kPartial>(d + 4 * ls, ls, a2, 4, nValid);
        storePair<kTransposed, kPartial>(d + 6 * ls, ls, a3, 6, nValid);
    }
}

#endif

void applyWindow(const InterpInfo *records, const RecordRun &w, bool enlarging, bool dstIsZero, int32_t kBegin,
                 const LineSet &s, int32_t span, bool wide) {
    int32_t l = 0;
#if defined(__SSE2__)
    alignas(64) double tile[kWindow * kBlock];
    for (; l < s.nLines; l += kBlock) {
        const int32_t nValid = s.nLines - l < kBlock ? s.nLines - l : kBlock;
        // A transposed result keeps its last few lines on the scalar path,
        // where they are cheap; a column layout computes them in a block.
        if (nValid < kBlock && s.dstLineStride == 1) break;
#if BOXLERP_AVX_PATH
        if (wide && nValid == kBlock) {
            transposeBlockAvx(s.src + l * s.srcStride + (w.lo - s.sampleBase), s.srcStride, span, tile);
            windowBlockAvx(records, w, enlarging, dstIsZero, kBegin, s, l, tile);
            continue;
        }
#endif
        transposeBlock(s.src + l * s.srcStride + (w.lo - s.sampleBase), s.srcStride, nValid, span, tile);
        if (nValid < kBlock)
            windowBlock<false, true>(records, w, enlarging, dstIsZero, kBegin, s, l, nValid, tile);
        else if (s.dstLineStride == 1)
            windowBlock<true, false>(records, w, enlarging, dstIsZero, kBegin, s, l, nValid, tile);
        else
            windowBlock<false, false>(records, w, enlarging, dstIsZero, kBegin, s, l, nValid, tile);
    }
#else
    (void)span;
#endif
    (void)wide;
    for (; l < s.nLines; ++l) windowScalar(records, w, enlarging, dstIsZero, kBegin, s, l);
}

}  // namespace

void applyRecords(const InterpInfo *records, int32_t count, bool enlarging, int32_t kBegin, int32_t kEnd,
                  bool dstIsZero, bool continued, const LineSet &lines, bool wide) {
    if (kEnd <= kBegin || lines.nLines <= 0) return;
    RecordRun run;
    if (count <= 0) {
        // No record (an empty input line): nothing is computed, and a
        // destination taken as zero gets its zeros as a sum of no terms.
        if (!dstIsZero) return;
        startRuns(&run, kBegin, continued);
        nextRun(records, 0, false, kEnd, kWindow, kWindowOutputs, &run);
        applyWindow(records, run, false, true, kBegin, lines, 0, wide);
        return;
    }
    startRuns(&run, kBegin, continued);
    // Outputs along a line that lie side by side need no limit of their own.
    const int32_t maxOutputs = lines.dstStride == 1 ? kWindow : kWindowOutputs;
    while (nextRun(records, count, enlarging, kEnd, kWindow, maxOutputs, &run)) {
        applyWindow(records, run, enlarging, dstIsZero, kBegin, lines, run.first < run.end ? run.hi - run.lo + 1 : 0,
                    wide);
    }
}

void startRuns(RecordRun *run, int32_t kBegin, bool continued) {
    run->end = 0;
    run->kResume = kBegin;
    run->resumeContinued = continued;
}

bool nextRun(const InterpInfo *records, int32_t count, bool enlarging, int32_t kEnd, int32_t maxSpan,
             int32_t maxOutputs, RecordRun *run) {
    if (run->kResume >= kEnd) return false;
    run->first = run->end;
    run->kFirst = run->kResume;
    run->continued = run->resumeContinued;
    // Indices ascend through a table; should one step back, the run ends there.
    run->lo = 0;
    run->hi = 0;
    int32_t i = run->first;
    for (; i < count; ++i) {
        const InterpInfo &r = records[i];
        const int32_t a = r.inIndex0, b = enlarging ? r.inIndex1 : a;
        const int32_t low = a < b ? a : b, high = a < b ? b : a;
        if (i == run->first) {
            run->lo = low;
            run->hi = high;
        } else if (low < run->lo || high - run->lo >= maxSpan || r.outIndex - records[run->first].outIndex >= maxOutputs) {
            break;
        } else if (high > run->hi) {
            run->hi = high;
        }
    }
    run->end = i;
    // Outputs up to the next record's belong to this run; when that record
    // continues an output, the output is shared with the next run.
    const int32_t end = run->end;
    const bool split = end < count && end > run->first && records[end].outIndex == records[end - 1].outIndex;
    const int32_t kNext = end < count ? records[end].outIndex : kEnd;
    run->kEnd = split ? kNext + 1 : kNext;
    if (run->kEnd > kEnd) run->kEnd = kEnd;
    run->kResume = kNext;
    run->resumeContinued = split;
    return true;
}
