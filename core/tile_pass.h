// The first pass through the tile, for any table: the strip is kept column
// by column and its columns are taken a block at a time. A window of their
// input samples is transposed into the tile on the stack, each output of
// the eight lines is made side by side, and kWidth neighbouring outputs of
// the eight are transposed back in registers, so that each strip column
// gets one store of kWidth. Part of the kernel (resize_kernel.h): internal
// linkage, compiled after the kernel's instruction set has been enabled.
#ifndef BOXLERP_TILE_PASS_H
#define BOXLERP_TILE_PASS_H

#include <stddef.h>
#include <stdint.h>

#include "footprint.h"
#include "kernels.h"
#include "lanes.h"

namespace {

template <class L>
struct TilePass {
    typedef typename L::V V;
    enum {
        W = L::kWidth,
        G = kBlock / W
    };

    // tile[i * kBlock + j] = line[j][i0 + i] for i < n.
    static BOXLERP_INLINE void transposeIn(const double *const *line, int32_t i0, int32_t n, double *tile) {
        int32_t i = 0;
        for (; i + W <= n; i += W) {
#if defined(__GNUC__) || defined(__clang__)
            // The next window of these lines comes after the other blocks of
            // the strip, on pages the processor does not prefetch on its own.
            if ((i & 7) == 0)
                for (int j = 0; j < kBlock; ++j) __builtin_prefetch(line[j] + i0 + i + kWindow);
#endif
            // All eight lines in one step, so that their cache misses overlap.
            for (int g = 0; g < kBlock; g += W) {
                V r[W];
                for (int q = 0; q < W; ++q) r[q] = L::loadu(line[g + q] + i0 + i);
                L::transpose(r);
                for (int q = 0; q < W; ++q) L::store(tile + (i + q) * kBlock + g, r[q]);
            }
        }
        for (; i < n; ++i)
            for (int j = 0; j < kBlock; ++j) tile[i * kBlock + j] = line[j][i0 + i];
    }

    // Output k of the eight lines, from the tile that starts at sample lo.
    template <TapKind K>
    static BOXLERP_INLINE void output(const Taps &t, int32_t k, int32_t lo, const double *tile, V *acc) {
        const Span s = t.span[k];
        const double *w = t.weight + s.weightAt;
        const double *x = tile + (s.first - lo) * kBlock;
        if (K == kLerpTaps) {
            const V w0 = L::splat(w[0]), w1 = L::splat(w[1]);
            const double *x1 = x + (s.count - 1) * kBlock;
            for (int g = 0; g < G; ++g) acc[g] = lerp<L>(L::load(x + g * W), w0, L::load(x1 + g * W), w1);
            return;
        }
        for (int g = 0; g < G; ++g) acc[g] = L::zero();  // the +0 of a zero-filled intermediate
        accumulateRun(x, w, s.count, acc);
    }

    // w[c] * x added onto the eight lines' sums for the n tile rows from x.
    static BOXLERP_INLINE void accumulateRun(const double *x, const double *w, int32_t n, V *acc) {
        for (int32_t c = 0; c < n; ++c) {
            const V wc = L::splat(w[c]);
            for (int g = 0; g < G; ++g) acc[g] = accumulate<L>(acc[g], wc, L::load(x + c * kBlock + g * W));
        }
    }

    // One output of lines 0..nValid-1: line j's goes to d[j * ls].
    static BOXLERP_INLINE void storeOne(const V *acc, double *d, ptrdiff_t ls, int32_t nValid) {
        alignas(64) double lanes[kBlock];
        for (int g = 0; g < G; ++g) L::store(lanes + g * W, acc[g]);
        for (int32_t j = 0; j < nValid; ++j) d[j * ls] = lanes[j];
    }

    // W neighbouring outputs of lines 0..nValid-1: line j's go to d + j * ls
    // as one run.
    static BOXLERP_INLINE void storeRun(V (*acc)[G], double *d, ptrdiff_t ls, int32_t nValid) {
        for (int g = 0; g < G; ++g) {
            V r[W];
            for (int q = 0; q < W; ++q) r[q] = acc[q][g];
            L::transpose(r);
            for (int q = 0; q < W; ++q)
                if (g * W + q < nValid) L::storeu(d + (g * W + q) * ls, r[q]);
        }
    }

    // One window for one block of eight lines (lines past nValid repeat the
    // last one and are not stored). Output k goes to d[k - k0] of its line.
    template <TapKind K>
    static void window(const Taps &t, const Footprint &w, const double *const *line, int32_t nValid, double *d,
                       ptrdiff_t ls, int32_t k0, double *tile) {
        if (w.n > kWindow) {
            // One area output reading more samples than a tile holds: its
            // sum is carried in registers from tile to tile.
            const Span s = t.span[w.kFirst];
            V acc[G];
            for (int g = 0; g < G; ++g) acc[g] = L::zero();
            for (int32_t c0 = 0; c0 < s.count; c0 += kWindow) {
                const int32_t n = s.count - c0 < kWindow ? s.count - c0 : kWindow;
                transposeIn(line, s.first + c0, n, tile);
                accumulateRun(tile, t.weight + s.weightAt + c0, n, acc);
            }
            storeOne(acc, d + (w.kFirst - k0), ls, nValid);
            return;
        }
        transposeIn(line, w.lo, w.n, tile);
        int32_t k = w.kFirst;
        for (; k + W <= w.kEnd; k += W) {
            V acc[W][G];
            for (int q = 0; q < W; ++q) output<K>(t, k + q, w.lo, tile, acc[q]);
            storeRun(acc, d + (k - k0), ls, nValid);
        }
        for (; k < w.kEnd; ++k) {
            V acc[G];
            output<K>(t, k, w.lo, tile, acc);
            storeOne(acc, d + (k - k0), ls, nValid);
        }
    }

    // Result rows k0..k1-1 of one plane for nCols input columns from src
    // (each inRows long) into strip columns of k1 - k0 rows.
    template <TapKind K>
    static void run(const ResizeJob &job, const double *src, int32_t nCols, int32_t k0, int32_t k1, double *strip,
                    double *tile) {
        const ptrdiff_t ls = k1 - k0;
        for (int32_t k = k0; k < k1;) {
            const Footprint w = nextFootprint(job.rows, k, k1, kWindow);
            for (int32_t l = 0; l < nCols; l += kBlock) {
                const int32_t nValid = nCols - l < kBlock ? nCols - l : kBlock;
                const double *line[kBlock];
                for (int j = 0; j < kBlock; ++j) line[j] = src + (ptrdiff_t)(l + (j < nValid ? j : nValid - 1)) * job.inRows;
                window<K>(job.rows, w, line, nValid, strip + l * ls, ls, k0, tile);
            }
            k = w.kEnd;
        }
    }
};

}  // namespace

#endif
