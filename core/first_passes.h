// The first passes that need neither the tile nor lanes that pick samples:
// a shrink by exactly two, an enlargement by exactly two, and lines of one
// sample. (Through the tile: tile_pass.h; grouped: group_pass.h.) Each
// makes result rows k0..k1-1 of one plane for nCols input columns from src
// (each inRows long) into strip columns of k1 - k0 rows. Part of the
// kernel (resize_kernel.h): internal linkage, compiled after the kernel's
// instruction set has been enabled.
#ifndef BOXLERP_FIRST_PASSES_H
#define BOXLERP_FIRST_PASSES_H

#include <stddef.h>
#include <stdint.h>

#include "kernels.h"
#include "lanes.h"

namespace {

// Outputs k0..k1-1 of a line x shrunk by exactly two into d: output k sums
// samples 2k and 2k + 1, each with the one weight w, kWidth outputs from
// two loads split into even and odd lanes, the rest one by one. The
// halving pass makes each column of a strip this way, and a row or a
// column made one (one_line.h) its whole line.
template <class L>
BOXLERP_INLINE void halveLine(const double *x, double *d, int32_t k0, int32_t k1, double w) {
    typedef typename L::V V;
    const V wv = L::splat(w);
    int32_t k = k0;
    for (; k1 - k >= L::kWidth; k += L::kWidth) {
        V xe, xo;
        pairSplit<L>(L::loadu(x + 2 * (ptrdiff_t)k), L::loadu(x + 2 * (ptrdiff_t)k + L::kWidth), &xe, &xo);
        L::storeu(d + k, pairOrder<L>(twoPieceSum<L>(wv, xe, xo)));
    }
    for (; k < k1; ++k) {
        const ptrdiff_t i = 2 * (ptrdiff_t)k;
        d[k] = twoPieceSum<ScalarLane>(w, x[i], x[i + 1]);
    }
}

template <class L>
struct FirstPasses {
    typedef typename L::V V;
    enum { W = L::kWidth };

    // A shrink by exactly two (rows.halves): each output k of a column sums
    // samples 2k and 2k + 1, both with the table's one weight, so kWidth
    // outputs are made from two loads split into even and odd lanes and
    // stored as a run of the strip's column: no tile, no transposition.
    static void halving(const ResizeJob &job, const double *src, int32_t nCols, int32_t k0, int32_t k1,
                        double *strip, double *) {
        const ptrdiff_t ls = k1 - k0;
        const double w = halvingWeight(job.rows);
        for (int32_t j = 0; j < nCols; ++j) halveLine<L>(src + (ptrdiff_t)j * job.inRows, strip + j * ls - k0, k0, k1, w);
    }

    // An enlargement by exactly two (rows.doubles): inner outputs 2m + 1
    // and 2m + 2 both read samples m and m + 1, with two pairs of weights,
    // so kWidth of each come from the same two loads and are interleaved
    // into a run of the strip's column: no tile, no transposition. The two
    // ends (one sample repeated) and the rest of a row block are made one
    // by one from their spans.
    static void doubling(const ResizeJob &job, const double *src, int32_t nCols, int32_t k0, int32_t k1,
                         double *strip, double *) {
        const Taps &t = job.rows;
        const ptrdiff_t ls = k1 - k0;
        const double *odd = t.weight + 2, *even = t.weight + 4;  // outputs 1 and 2
        const V o0 = L::splat(odd[0]), o1 = L::splat(odd[1]), e0 = L::splat(even[0]), e1 = L::splat(even[1]);
        const int32_t inner = t.outLen - 1;  // outputs from inner on repeat the last sample
        for (int32_t j = 0; j < nCols; ++j) {
            const double *x = src + (ptrdiff_t)j * job.inRows;
            double *d = strip + j * ls - k0;
            int32_t k = k0;
            // Up to the first odd output, then runs of 2 * kWidth from there.
            for (; k < k1 && (k == 0 || k % 2 == 0); ++k) d[k] = lerpOutput(t, k, x);
            const int32_t runsFrom = k, reach = k1 < inner ? k1 : inner;
            for (; k + 2 * W <= reach; k += 2 * W) doublingRun(x, d, k, o0, o1, e0, e1);
            // The rest of the runs' reach as one more run ending there (on
            // an odd output), over outputs already made: they are made
            // again from the same samples by the same operations. With
            // eight lanes up to fifteen outputs a column would otherwise be
            // made one by one (128 rows: an eighth of them).
            const int32_t last = (reach - 2 * W) % 2 == 0 ? reach - 2 * W - 1 : reach - 2 * W;
            if (k > runsFrom && last > k - 2 * W && last >= runsFrom) {
                doublingRun(x, d, last, o0, o1, e0, e1);
                k = last + 2 * W;
            }
            for (; k < k1; ++k) d[k] = lerpOutput(t, k, x);
        }
    }

    // Outputs k..k + 2W - 1 of an enlargement by two (k odd), from samples
    // (k - 1) / 2 on.
    static BOXLERP_INLINE void doublingRun(const double *x, double *d, int32_t k, V o0, V o1, V e0, V e1) {
        const ptrdiff_t m = (k - 1) / 2;
        const V a = L::loadu(x + m), b = L::loadu(x + m + 1);
        V lo, hi;
        L::interleave(lerp<L>(a, o0, b, o1), lerp<L>(a, e0, b, e1), &lo, &hi);
        L::storeu(d + k, lo);
        L::storeu(d + k + W, hi);
    }

    // Enlarging output k of the line x, from its span.
    static BOXLERP_INLINE double lerpOutput(const Taps &t, int32_t k, const double *x) {
        const Span s = t.span[k];
        const double *w = t.weight + s.weightAt;
        return lerp<ScalarLane>(x[s.first], w[0], x[s.first + s.count - 1], w[1]);
    }

    // Lines of one sample (an array of one row, such as a row vector, makes
    // one line per column): the lines' samples lie side by side, so kWidth
    // lines take one load per output, and the pass costs about a copy. Each
    // output is formed as the general pass forms it: +0 plus w * x for an
    // area output (so -0 becomes +0), x * w0 + x * w1 for an enlarging one
    // (the one sample repeated, so an infinite or NaN sample gives NaN,
    // since x * 0 does).
    static void singleSample(const ResizeJob &job, const double *src, int32_t nCols, int32_t k0, int32_t k1,
                             double *strip, double *) {
        const Taps &t = job.rows;
        const ptrdiff_t ls = k1 - k0;
        for (int32_t k = k0; k < k1; ++k) {
            const Span s = t.span[k];
            const double *w = t.weight + s.weightAt;
            double *d = strip + (k - k0);
            int32_t j = 0;
            if (t.kind == kLerpTaps) {
                const V w0 = L::splat(w[0]), w1 = L::splat(w[1]);
                for (; j + W <= nCols; j += W) {
                    const V x = L::loadu(src + j);
                    storeAcross(lerp<L>(x, w0, x, w1), d + j * ls, ls);
                }
                for (; j < nCols; ++j) d[j * ls] = lerp<ScalarLane>(src[j], w[0], src[j], w[1]);
            } else if (s.count == 0) {
                for (; j < nCols; ++j) d[j * ls] = 0.0;  // a sum of no terms
            } else {
                const V w0 = L::splat(w[0]);
                for (; j + W <= nCols; j += W) storeAcross(accumulate<L>(L::zero(), w0, L::loadu(src + j)), d + j * ls, ls);
                for (; j < nCols; ++j) d[j * ls] = accumulate<ScalarLane>(0.0, w[0], src[j]);
            }
        }
    }

    // Lane q of v to d[q * ls]: one store where the strip's columns are one
    // row long and so lie side by side.
    static BOXLERP_INLINE void storeAcross(V v, double *d, ptrdiff_t ls) {
        if (ls == 1) {
            L::storeu(d, v);
            return;
        }
        alignas(64) double lanes[W];
        L::store(lanes, v);
        for (int q = 0; q < W; ++q) d[q * ls] = lanes[q];
    }
};

}  // namespace

#endif
