// The first pass without the tile, for lanes that pick samples out of
// registers (AVX-512 here): included by resize_kernel.h, after its
// instruction set has been enabled. Internal linkage, as the kernel.
#ifndef BOXLERP_GROUP_PASS_H
#define BOXLERP_GROUP_PASS_H

#include <stddef.h>
#include <stdint.h>

#include "lanes.h"
#include "kernels.h"

namespace {

// A first pass without the tile, for lanes that pick any of 16 samples out
// of two registers: eight neighbouring outputs of one column at a time, each
// lane reading its own samples of that column, so that neither the inputs
// nor the outputs are transposed. It serves tables whose every eight
// neighbouring outputs read at most 32 samples (two picks and a blend per
// tap beyond 16), at most four each; other tables, and lanes that cannot
// pick, take the tile.
template <class L>
struct GroupPass {
    static bool fits(const Taps &) { return false; }
    template <TapKind K>
    static void run(const ResizeJob &, const double *, int32_t, int32_t, int32_t, int32_t, int32_t, double *,
                    ptrdiff_t) {}
};

#if defined(BOXLERP_LANE_AVX512)
template <>
struct GroupPass<Avx512Lane> {
    enum {
        kOutputs = 8,
        kSpan = 32,
        kMaxTaps = 4
    };

    static bool fits(const Taps &t) {
        if (t.maxCount > kMaxTaps) return false;
        const Span *s = t.span;
        for (int32_t k = 0; k < t.outLen; ++k) {
            if (s[k].count == 0) return false;
            const int32_t last = t.outLen - k > kOutputs ? k + kOutputs - 1 : t.outLen - 1;
            if (s[last].first + s[last].count - s[k].first > kSpan) return false;
        }
        return true;
    }

    // Groups set up at a time: their picks and weights take 16 KiB of stack,
    // as the tile does, and each column is then read down their span.
    enum { kGroups = 32 };
    // Samples ahead of each read that are asked for: about one visit ahead.
    enum { kAhead = 512 };

    struct Group {
        alignas(64) int64_t index[kMaxTaps][kOutputs];  // per tap, each lane's sample from b
        alignas(64) double weight[kMaxTaps][kOutputs];
        __mmask8 has[kMaxTaps];    // the lanes whose output has the tap
        __mmask8 upper[kMaxTaps];  // the lanes whose sample of the tap is b + 16 or later
        __mmask8 load[4];          // samples b + 8r..b + 8r + 7 that exist
        __mmask8 out;              // outputs that exist
        int32_t b, taps, regs, k;  // regs: registers of samples read, 2 or 4
    };

    template <TapKind K>
    static void setUp(const Taps &t, int32_t k, int32_t k1, int32_t inRows, Group *g) {
        const int32_t nOut = k1 - k < kOutputs ? k1 - k : kOutputs;
        const int32_t b = t.span[k].first;
        for (int c = 0; c < kMaxTaps; ++c) {
            g->has[c] = 0, g->upper[c] = 0;
            for (int q = 0; q < kOutputs; ++q) g->index[c][q] = 0, g->weight[c][q] = 0.0;
        }
        int32_t taps = K == kLerpTaps ? 2 : 0, end = 0;
        for (int32_t q = 0; q < nOut; ++q) {
            const Span s = t.span[k + q];
            const double *w = t.weight + s.weightAt;
            if (s.first + s.count - b > end) end = s.first + s.count - b;
            if (K == kLerpTaps) {
                g->index[0][q] = s.first - b, g->index[1][q] = s.first + s.count - 1 - b;
                g->weight[0][q] = w[0], g->weight[1][q] = w[1];
                continue;
            }
            for (int32_t c = 0; c < s.count; ++c) {
                g->index[c][q] = s.first + c - b;
                g->weight[c][q] = w[c];
                g->has[c] = (__mmask8)(g->has[c] | (1u << q));
            }
            if (s.count > taps) taps = s.count;
        }
        // A pick reads the low four bits of its index; the fifth says which
        // pair of registers.
        for (int c = 0; c < kMaxTaps; ++c)
            for (int q = 0; q < kOutputs; ++q)
                if (g->index[c][q] >= 16) g->upper[c] = (__mmask8)(g->upper[c] | (1u << q)), g->index[c][q] -= 16;
        const int32_t left = inRows - b;
        for (int r = 0; r < 4; ++r) {
            const int32_t n = left - 8 * r;
            g->load[r] = (__mmask8)(n >= 8  ? 0xffu
                                    : n > 0 ? (1u << n) - 1u
                                            : 0u);
        }
        g->out = (__mmask8)((1u << nOut) - 1u);
        g->b = b;
        g->taps = taps;
        g->regs = end > 16 ? 4 : 2;
        g->k = k;
    }

    // Tap c's sample in each lane.
    template <int Regs>
    static BOXLERP_INLINE __m512d pick(const Group &g, int c, const __m512d *x) {
        const __m512i p = _mm512_load_si512((const void *)g.index[c]);
        const __m512d lo = _mm512_permutex2var_pd(x[0], p, x[1]);
        if (Regs == 2) return lo;
        return _mm512_mask_blend_pd(g.upper[c], lo, _mm512_permutex2var_pd(x[2], p, x[3]));
    }

    // Taps and Regs are the most taps and registers of any group applied
    // with them: a group with fewer taps has no lane in the mask of the
    // others, which then add nothing, and reads no lane of the extra
    // registers.
    template <TapKind K, int Taps, int Regs>
    static BOXLERP_INLINE void apply(const Group &g, const double *column, double *d) {
        typedef Avx512Lane L;
        const double *x = column + g.b;
        __m512d r[Regs];
        for (int i = 0; i < Regs; ++i) r[i] = _mm512_maskz_loadu_pd(g.load[i], x + 8 * i);
        L::V acc;
        if (K == kLerpTaps) {
            acc = lerp<L>(pick<Regs>(g, 0, r), L::load(g.weight[0]), pick<Regs>(g, 1, r), L::load(g.weight[1]));
        } else {
            // +0, then w * x added in the lanes whose output has the tap.
            acc = L::zero();
            for (int c = 0; c < Taps; ++c)
                acc = _mm512_mask_add_pd(acc, g.has[c], L::mul(L::load(g.weight[c]), pick<Regs>(g, c, r)), acc);
        }
        _mm512_mask_storeu_pd(d, g.out, acc);
    }

    // Groups 0..n-1 for planes p0..p1-1 of nCols columns.
    template <TapKind K, int Taps, int Regs>
    static void applyAll(const ResizeJob &job, const Group *groups, int32_t n, const double *src, int32_t p0,
                         int32_t p1, int32_t nCols, int32_t k0, int32_t k1, double *strip, ptrdiff_t stripPlane) {
        const ptrdiff_t ls = k1 - k0, inPlane = (ptrdiff_t)job.inRows * job.inCols;
        for (int32_t p = p0; p < p1; ++p) {
            for (int32_t j = 0; j < nCols; ++j) {
                const double *column = src + (p - p0) * inPlane + (ptrdiff_t)j * job.inRows;
                double *d = strip + (p - p0) * stripPlane + j * ls - k0;
                for (int32_t i = 0; i < n; ++i) {
#if defined(__GNUC__) || defined(__clang__)
                    // The next visit to this column starts a new page, which
                    // the processor does not prefetch on its own.
                    __builtin_prefetch(column + groups[i].b + kAhead);
                    __builtin_prefetch(column + groups[i].b + kAhead + 8);
                    if (Regs == 4) {
                        __builtin_prefetch(column + groups[i].b + kAhead + 16);
                        __builtin_prefetch(column + groups[i].b + kAhead + 24);
                    }
#endif
                    apply<K, Taps, Regs>(groups[i], column, d + groups[i].k);
                }
            }
        }
    }

    template <TapKind K, int Regs>
    static void applyTaps(int32_t taps, const ResizeJob &job, const Group *groups, int32_t n, const double *src,
                          int32_t p0, int32_t p1, int32_t nCols, int32_t k0, int32_t k1, double *strip,
                          ptrdiff_t stripPlane) {
        if (K == kLerpTaps || taps == 2)
            applyAll<K, 2, Regs>(job, groups, n, src, p0, p1, nCols, k0, k1, strip, stripPlane);
        else if (taps == 1)
            applyAll<K, 1, Regs>(job, groups, n, src, p0, p1, nCols, k0, k1, strip, stripPlane);
        else if (taps == 3)
            applyAll<K, 3, Regs>(job, groups, n, src, p0, p1, nCols, k0, k1, strip, stripPlane);
        else
            applyAll<K, kMaxTaps, Regs>(job, groups, n, src, p0, p1, nCols, k0, k1, strip, stripPlane);
    }

    // Planes p0..p1-1 at once, so that each group is set up once for all of
    // them: plane p of the strip starts at strip + (p - p0) * stripPlane.
    template <TapKind K>
    static void run(const ResizeJob &job, const double *src, int32_t p0, int32_t p1, int32_t nCols, int32_t k0,
                    int32_t k1, double *strip, ptrdiff_t stripPlane) {
        Group groups[kGroups];
        for (int32_t k = k0; k < k1;) {
            int32_t n = 0, taps = 0, regs = 2;
            for (; n < kGroups && k < k1; ++n, k += kOutputs) {
                setUp<K>(job.rows, k, k1, job.inRows, &groups[n]);
                if (groups[n].taps > taps) taps = groups[n].taps;
                if (groups[n].regs > regs) regs = groups[n].regs;
            }
            // The loops unrolled for the chunk's longest group.
            if (regs == 2) applyTaps<K, 2>(taps, job, groups, n, src, p0, p1, nCols, k0, k1, strip, stripPlane);
            else applyTaps<K, 4>(taps, job, groups, n, src, p0, p1, nCols, k0, k1, strip, stripPlane);
        }
    }
};
#endif

}  // namespace

#endif
