// The second pass: down the strip's columns, kWidth rows per operation,
// into result columns; strip columns of one or two rows take a loop of
// their own. Part of the kernel (resize_kernel.h): internal linkage,
// compiled after the kernel's instruction set has been enabled.
#ifndef BOXLERP_SECOND_PASS_H
#define BOXLERP_SECOND_PASS_H

#include <stddef.h>
#include <stdint.h>

#include "kernels.h"
#include "lanes.h"

namespace {

template <class L>
struct SecondPass {
    typedef typename L::V V;
    enum { W = L::kWidth };

    // The columns' chunk t's result columns c0..c1-1 (counted from its
    // first) from the strip (n rows per column, column j of it being input
    // column lo + j) into b, which points at the chunk's first column, at
    // the strip's first row. Enlarged columns long enough for it fetch the
    // result's lines ahead of their stores (prefetchAhead).
    template <TapKind K>
    static void run(const ResizeJob &job, const Taps &t, const double *strip, int32_t c0, int32_t c1, int32_t lo,
                    int32_t n, double *b) {
        if (n == 1) return shortColumns<K, 1>(t, strip, c0, c1, lo, job.outRows, b);
        if (n == 2) return shortColumns<K, 2>(t, strip, c0, c1, lo, job.outRows, b);
        if (K == kLerpTaps && n > kAhead / 2) return columns<K, true>(job, t, strip, c0, c1, lo, n, b);
        columns<K, false>(job, t, strip, c0, c1, lo, n, b);
    }

    template <TapKind K, bool Fetch>
    static void columns(const ResizeJob &job, const Taps &t, const double *strip, int32_t c0, int32_t c1, int32_t lo,
                        int32_t n, double *b) {
        for (int32_t c = c0; c < c1; ++c) {
            const Span s = t.span[c];
            const double *w = t.weight + s.weightAt;
            const double *x = strip + (ptrdiff_t)(s.first - lo) * n;
            double *d = b + (ptrdiff_t)c * job.outRows;
            int32_t r = 0;
            if (K == kLerpTaps) {
                const double *x1 = x + (ptrdiff_t)(s.count - 1) * n;
                const V w0 = L::splat(w[0]), w1 = L::splat(w[1]);
                for (; r + 2 * W <= n; r += 2 * W) {
                    if (Fetch) prefetchAhead<2 * W>(d, r, n, job.outRows, c + 1 == c1);
                    L::storeu(d + r, lerp<L>(L::loadu(x + r), w0, L::loadu(x1 + r), w1));
                    L::storeu(d + r + W, lerp<L>(L::loadu(x + r + W), w0, L::loadu(x1 + r + W), w1));
                }
                for (; r + W <= n; r += W) L::storeu(d + r, lerp<L>(L::loadu(x + r), w0, L::loadu(x1 + r), w1));
                for (; r < n; ++r) d[r] = lerp<ScalarLane>(x[r], w[0], x1[r], w[1]);
                continue;
            }
            for (; r + 4 * W <= n; r += 4 * W) {
                V a0 = L::zero(), a1 = a0, a2 = a0, a3 = a0;
                for (int32_t i = 0; i < s.count; ++i) {
                    const V wi = L::splat(w[i]);
                    const double *xi = x + (ptrdiff_t)i * n + r;
                    a0 = accumulate<L>(a0, wi, L::loadu(xi));
                    a1 = accumulate<L>(a1, wi, L::loadu(xi + W));
                    a2 = accumulate<L>(a2, wi, L::loadu(xi + 2 * W));
                    a3 = accumulate<L>(a3, wi, L::loadu(xi + 3 * W));
                }
                L::storeu(d + r, a0), L::storeu(d + r + W, a1), L::storeu(d + r + 2 * W, a2), L::storeu(d + r + 3 * W, a3);
            }
            // The rest a register at a time: with eight lanes up to 31 rows
            // of a column would otherwise be summed one by one (720 rows: 16).
            for (; r + W <= n; r += W) {
                V a0 = L::zero();
                for (int32_t i = 0; i < s.count; ++i) a0 = accumulate<L>(a0, L::splat(w[i]), L::loadu(x + (ptrdiff_t)i * n + r));
                L::storeu(d + r, a0);
            }
            for (; r < n; ++r) {
                double acc = 0.0;
                for (int32_t i = 0; i < s.count; ++i) acc = accumulate<ScalarLane>(acc, w[i], x[(ptrdiff_t)i * n + r]);
                d[r] = acc;
            }
        }
    }

    // Rows ahead of the stores whose lines an enlargement's columns fetch
    // for writing: 4 KiB. Its result is the largest array of the call and
    // its stores its heaviest traffic, each line of it waiting for ownership
    // at its first store unless fetched before. On a result of 29.5 MB 2 KiB
    // and 16 KiB measured slower, 8 KiB the same. Columns of at most half as
    // many rows go without: nothing ahead would lie in the same or the next
    // column. The area sums, heavier in loads, measured slower with it
    // (4000x6000x3 x0.37) and keep without.
    enum { kAhead = 512 };

    // The lines kAhead rows on from the Doubles rows about to be stored from
    // row r of the column at d, in the order the stores go: down the column,
    // then on into the next column's rows (outRows on), none after the
    // chunk's last column. One a line of 64 bytes.
    template <int Doubles>
    static BOXLERP_INLINE void prefetchAhead(double *d, int32_t r, int32_t n, ptrdiff_t outRows, bool last) {
        for (int32_t k = 0; k < Doubles; k += 8) {
            const ptrdiff_t ahead = (ptrdiff_t)r + k + kAhead;  // can pass the int32_t range
            if (ahead < n) L::prefetchForWrite(d + ahead);
            else if (!last && ahead - n < n) L::prefetchForWrite(d + outRows + (ahead - n));
        }
    }

    // Strip columns of N rows (a result of one or two rows, or a row
    // block's last rows): the same operations, with none of the register
    // runs, which never start, between one column and the next. Column c
    // goes to b + c * outRows.
    template <TapKind K, int N>
    static BOXLERP_INLINE void shortColumns(const Taps &t, const double *strip, int32_t c0, int32_t c1, int32_t lo,
                                            ptrdiff_t outRows, double *b) {
        for (int32_t c = c0; c < c1; ++c) {
            const Span s = t.span[c];
            const double *w = t.weight + s.weightAt;
            const double *x = strip + (ptrdiff_t)(s.first - lo) * N;
            double *d = b + (ptrdiff_t)c * outRows;
            if (K == kLerpTaps) {
                const double *x1 = x + (ptrdiff_t)(s.count - 1) * N;
                for (int r = 0; r < N; ++r) d[r] = lerp<ScalarLane>(x[r], w[0], x1[r], w[1]);
                continue;
            }
            double acc[N];
            for (int r = 0; r < N; ++r) acc[r] = 0.0;
            for (int32_t i = 0; i < s.count; ++i)
                for (int r = 0; r < N; ++r) acc[r] = accumulate<ScalarLane>(acc[r], w[i], x[(ptrdiff_t)i * N + r]);
            for (int r = 0; r < N; ++r) d[r] = acc[r];
        }
    }
};

}  // namespace

#endif
