// The first pass without the tile, for lanes that pick samples out of
// registers (AVX-512 here): its groups applied to the columns, made by
// group_setup.h. Included by resize_kernel.h, after its instruction set has
// been enabled. Internal linkage, as the kernel.
#ifndef BOXLERP_GROUP_PASS_H
#define BOXLERP_GROUP_PASS_H

#include <stddef.h>
#include <stdint.h>

#include "lanes.h"
#include "group_setup.h"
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
    enum { kGroupBytes = 0 };
    static bool fits(const Taps &) { return false; }
    static void build(const ResizeJob &) {}
    template <TapKind K>
    static void run(const ResizeJob &, const double *, int32_t, int32_t, int32_t, int32_t, int32_t, double *,
                    ptrdiff_t) {}
};

#if defined(BOXLERP_LANE_AVX512)
template <>
struct GroupPass<Avx512Lane> : GroupSetUp {
    // Groups set up at a time where the call's groups were not made (above
    // their cap, schedule.cpp): their picks and weights take 16 KiB of
    // stack, as the tile does.
    enum { kGroups = 32 };
    // Columns a group is applied to while its picks and weights stay in
    // registers (8 measured the same, 2 slower).
    enum { kCols = 4 };
    // Samples ahead of each read that are asked for: the next visit to a
    // column starts a new page, which the processor does not prefetch on
    // its own (the input streams from memory on large calls).
    enum { kAhead = 256 };

    // Tap c's sample in each lane.
    template <int Regs>
    static BOXLERP_INLINE __m512d pick(__m512i p, __mmask8 upper, const __m512d *x) {
        const __m512d lo = _mm512_permutex2var_pd(x[0], p, x[1]);
        if (Regs == 2) return lo;
        return _mm512_mask_blend_pd(upper, lo, _mm512_permutex2var_pd(x[2], p, x[3]));
    }

    // The lanes' sum for one column x (from b): +0, then w * x added in the
    // lanes whose output has the tap; enlarging, x0 * w0 + x1 * w1. Tap c's
    // samples x[c] are loaded or picked by the caller.
    template <TapKind K, int Taps>
    static BOXLERP_INLINE __m512d sum(const __mmask8 *has, const __m512d *w, const __m512d *x) {
        typedef Avx512Lane L;
        if (K == kLerpTaps) return lerp<L>(x[0], w[0], x[1], w[1]);
        L::V acc = L::zero();
        for (int c = 0; c < Taps; ++c) acc = _mm512_mask_add_pd(acc, has[c], L::mul(w[c], x[c]), acc);
        return acc;
    }

    // The fields of a group its columns read, as a copy that stays in
    // registers (the stores could alias the group's own, which each column
    // would then read again).
    struct Fields {
        int32_t b, k, shift[kMaxTaps];
        __mmask8 has[kMaxTaps], upper[kMaxTaps], load[4], out, next;
        bool run, chained;
    };
    static BOXLERP_INLINE Fields fieldsOf(const Group &g) {
        Fields f;
        f.b = g.b, f.k = g.k, f.out = g.out, f.next = g.next, f.run = g.run, f.chained = g.chained;
        for (int c = 0; c < kMaxTaps; ++c) f.shift[c] = g.shift[c], f.has[c] = g.has[c], f.upper[c] = g.upper[c];
        for (int r = 0; r < 4; ++r) f.load[r] = g.load[r];
        return f;
    }

    // One group for Cols columns. With two registers of samples its fields
    // are read once (2/3 measured 5-15% faster, 999/1000 10%); with four, its
    // thirteen masks outnumber the mask registers, and read once they
    // measured 15-20% slower where the input streams from memory (x0.37),
    // so each column reads them from the group.
    template <TapKind K, int Taps, int Regs, bool Runs, int Cols>
    static BOXLERP_INLINE void apply(const Group &g, const double *const *column, double *const *d, __m512d *carry) {
        if (Regs == 2) applyWith<K, Taps, Regs, Runs, Cols>(g, fieldsOf(g), column, d, carry);
        else applyWith<K, Taps, Regs, Runs, Cols>(g, g, column, d, carry);
    }

    // The group g, its fields read from f: its weights and picks loaded
    // once; a run takes its taps from two registers, a shifted group loads
    // each tap, others pick them from the registers read. Taps and Regs
    // are the most taps and registers of any group applied with them: a
    // group with fewer taps has no lane in the mask of the others, which
    // then add nothing, and reads no lane of the extra registers.
    template <TapKind K, int Taps, int Regs, bool Runs, int Cols, class F>
    static BOXLERP_INLINE void applyWith(const Group &g, const F &f, const double *const *column, double *const *d,
                                         __m512d *carry) {
        enum { N = K == kLerpTaps ? 2 : Taps };
        __m512d w[N], t[N];
        for (int c = 0; c < N; ++c) w[c] = Avx512Lane::load(g.weight[c]);
        for (int j = 0; j < Cols; ++j) ahead<Regs>(column[j] + f.b);
        if (Runs && f.run) {
            // Tap c is samples b + c..b + c + 7: the two registers moved
            // by c lanes. One load per group where runs follow each other.
            for (int j = 0; j < Cols; ++j) {
                const double *x = column[j] + f.b;
                const __m512d lo = f.chained ? carry[j] : _mm512_loadu_pd(x);
                const __m512d hi = _mm512_maskz_loadu_pd(f.next, x + kOutputs);
                carry[j] = hi;
                t[0] = lo;
                if (N > 1) t[1] = along<1>(lo, hi);
                if (N > 2) t[2] = along<(N > 2 ? 2 : 1)>(lo, hi);
                if (N > 3) t[3] = along<(N > 3 ? 3 : 1)>(lo, hi);
                _mm512_storeu_pd(d[j] + f.k, sum<K, N>(f.has, w, t));
            }
            return;
        }
        if (g.shifted) {
            for (int j = 0; j < Cols; ++j) {
                const double *x = column[j] + f.b;
                for (int c = 0; c < N; ++c) t[c] = _mm512_maskz_loadu_pd(f.has[c], x + f.shift[c]);
                _mm512_mask_storeu_pd(d[j] + f.k, f.out, sum<K, N>(f.has, w, t));
            }
            return;
        }
        __m512i p[N];
        for (int c = 0; c < N; ++c) p[c] = _mm512_load_si512((const void *)g.index[c]);
        for (int j = 0; j < Cols; ++j) {
            const double *x = column[j] + f.b;
            __m512d r[Regs];
            for (int i = 0; i < Regs; ++i) r[i] = _mm512_maskz_loadu_pd(f.load[i], x + 8 * i);
            for (int c = 0; c < N; ++c) t[c] = pick<Regs>(p[c], f.upper[c], r);
            _mm512_mask_storeu_pd(d[j] + f.k, f.out, sum<K, N>(f.has, w, t));
        }
    }

    // Lanes C..7 of lo, then lanes 0..C-1 of hi. In 32-bit code as a
    // two-source permute of indices made at run time: clang folds a run of
    // lane moves into permutes of index constants, which the 32-bit Mac
    // linker would misplace (laneIndices, lanes.h).
    template <int C>
    static BOXLERP_INLINE __m512d along(__m512d lo, __m512d hi) {
#if defined(__i386__)
        return _mm512_permutex2var_pd(lo, laneIndices(0x0706050403020100ull + C * 0x0101010101010101ull), hi);
#else
        return _mm512_castsi512_pd(_mm512_alignr_epi64(_mm512_castpd_si512(hi), _mm512_castpd_si512(lo), C));
#endif
    }

    // The column's line kAhead samples on asked for.
    template <int Regs>
    static BOXLERP_INLINE void ahead(const double *x) {
#if defined(__GNUC__) || defined(__clang__)
        __builtin_prefetch(x + kAhead);
        if (Regs == 4) __builtin_prefetch(x + kAhead + 16);
#else
        (void)x;
#endif
    }

    // Groups 0..n-1 for planes p0..p1-1 of nCols columns, kCols at a time;
    // with Runs, runs take their own form (else the shifted one). Groups
    // without runs are applied without its branch and carried registers:
    // beside them, x0.37 measured 15-20% slower where its input streams
    // from memory.
    template <TapKind K, int Taps, int Regs, bool Runs>
    static void applyAll(const ResizeJob &job, const Group *groups, int32_t n, const double *src, int32_t p0,
                         int32_t p1, int32_t nCols, int32_t k0, int32_t k1, double *strip, ptrdiff_t stripPlane) {
        const ptrdiff_t ls = k1 - k0, inPlane = (ptrdiff_t)job.inRows * job.inCols;
        for (int32_t p = p0; p < p1; ++p) {
            const double *column[kCols];
            double *d[kCols];
            __m512d carry[kCols];
            for (int32_t j = 0; j < nCols;) {
                const int32_t cols = nCols - j >= kCols ? kCols : 1;
                for (int q = 0; q < cols; ++q, ++j) {
                    column[q] = src + (p - p0) * inPlane + (ptrdiff_t)j * job.inRows;
                    d[q] = strip + (p - p0) * stripPlane + j * ls - k0;
                }
                if (cols == kCols)
                    for (int32_t i = 0; i < n; ++i) apply<K, Taps, Regs, Runs, kCols>(groups[i], column, d, carry);
                else
                    for (int32_t i = 0; i < n; ++i) apply<K, Taps, Regs, Runs, 1>(groups[i], column, d, carry);
            }
        }
    }

    // The loops unrolled for the longest of groups 0..n-1.
    template <TapKind K>
    static void applyLongest(const ResizeJob &job, const Group *groups, int32_t n, const double *src, int32_t p0,
                             int32_t p1, int32_t nCols, int32_t k0, int32_t k1, double *strip, ptrdiff_t stripPlane) {
        int32_t taps = 0, regs = 2;
        bool runs = false;
        for (int32_t i = 0; i < n; ++i) {
            if (groups[i].taps > taps) taps = groups[i].taps;
            if (groups[i].regs > regs) regs = groups[i].regs;
            runs = runs || groups[i].run;
        }
        // A run reads at most 8 + 3 samples from b: two registers.
        if (regs == 2 && runs) applyTaps<K, 2, true>(taps, job, groups, n, src, p0, p1, nCols, k0, k1, strip, stripPlane);
        else if (regs == 2) applyTaps<K, 2, false>(taps, job, groups, n, src, p0, p1, nCols, k0, k1, strip, stripPlane);
        else applyTaps<K, 4, false>(taps, job, groups, n, src, p0, p1, nCols, k0, k1, strip, stripPlane);
    }

    template <TapKind K, int Regs, bool Runs>
    static void applyTaps(int32_t taps, const ResizeJob &job, const Group *groups, int32_t n, const double *src,
                          int32_t p0, int32_t p1, int32_t nCols, int32_t k0, int32_t k1, double *strip,
                          ptrdiff_t stripPlane) {
        if (K == kLerpTaps || taps == 2)
            applyAll<K, 2, Regs, Runs>(job, groups, n, src, p0, p1, nCols, k0, k1, strip, stripPlane);
        else if (taps == 1)
            applyAll<K, 1, Regs, Runs>(job, groups, n, src, p0, p1, nCols, k0, k1, strip, stripPlane);
        else if (taps == 3)
            applyAll<K, 3, Regs, Runs>(job, groups, n, src, p0, p1, nCols, k0, k1, strip, stripPlane);
        else
            applyAll<K, kMaxTaps, Regs, Runs>(job, groups, n, src, p0, p1, nCols, k0, k1, strip, stripPlane);
    }

    // Row block k0..k1-1 of planes p0..p1-1 at once: plane p of the strip
    // starts at strip + (p - p0) * stripPlane. From the call's groups where
    // they were made, else set up here kGroups at a time for the batch.
    template <TapKind K>
    static void run(const ResizeJob &job, const double *src, int32_t p0, int32_t p1, int32_t nCols, int32_t k0,
                    int32_t k1, double *strip, ptrdiff_t stripPlane) {
        if (job.groups) {
            const Group *groups = callGroups(job) + (ptrdiff_t)(k0 / job.rowBlock) * perBlock(job);
            const int32_t n = (k1 - k0 + kOutputs - 1) / kOutputs;
            applyLongest<K>(job, groups, n, src, p0, p1, nCols, k0, k1, strip, stripPlane);
            return;
        }
        Group groups[kGroups];
        for (int32_t k = k0; k < k1;) {
            const int32_t n = (k1 - k + kOutputs - 1) / kOutputs < kGroups ? (k1 - k + kOutputs - 1) / kOutputs : kGroups;
            const int32_t kEnd = k + n * kOutputs < k1 ? k + n * kOutputs : k1;
            // Each group's own end is the block's (k1): only the last is short.
            for (int32_t i = 0; i < n; ++i) setUp<K>(job.rows, k + i * kOutputs, k1, job.inRows, &groups[i]);
            chain(groups, n);
            applyLongest<K>(job, groups, n, src, p0, p1, nCols, k0, k1, strip, stripPlane);
            k = kEnd;
        }
    }
};
#endif

}  // namespace

#endif
