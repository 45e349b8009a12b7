// The kernel: both passes of a resize, written once over a lane type
// (lanes.h) and compiled once per instruction set by the kernel_*.cpp
// files, each after it has enabled its instruction set. Everything here has
// internal linkage, so no copy built for a wider instruction set can stand
// in for another. The schedule (schedule.cpp) has chosen the call's
// path, the first pass, the strip width, row block and plane batch; the
// kernel follows the job.
//
// Words (docs/design.md has the full glossary):
//   line          the samples along the dimension being resampled
//   block         kBlock (eight) lines of the first pass computed side by side
//   window        the inputs of a block transposed into the tile at a time (kWindow)
//   tile          the stack buffer a window is transposed into
//   strip         the part of the intermediate made at a time: the input
//                 columns a run of result columns reads
//   footprint     the outputs taken at a time and the inputs they read:
//                 a window for the first pass, a strip for the second
//   row block     the result rows a strip is made of at a time
//   plane batch   the planes a row block is made for at a time
//   taps, span    the compact table; per output, the inputs it reads (taps.h)
//   first pass    how the strip is made: tile, halving, doubling, grouped,
//                 lines of one sample (FirstPass, kernels.h)
//
// Both passes are fused in strips of columns. Two whole passes would write
// the intermediate to memory and read it back. Here a run of result columns
// is made at a time: the first pass resamples just the input columns those
// need (a contiguous part of the input) into a strip that stays in cache,
// and the second pass turns the strip into those result columns (a
// contiguous part of the result). A long column makes the strip a row
// block at a time. Each output is formed exactly as the two whole passes
// form it, from the same intermediate values with the same operations in
// the same order; columns shared by neighbouring strips are simply made
// twice.
//
// First pass through the tile: the strip is kept column by column, and its
// columns are taken a block at a time. A window of their input samples is
// transposed into the tile on the stack, each output sample of all eight
// columns is computed side by side, and kWidth neighbouring outputs of the
// eight are transposed back in registers, so that each strip column gets
// one store of kWidth. The other first passes need no tile. Second pass:
// down the strip's columns, kWidth rows per operation.
#ifndef BOXLERP_RESIZE_KERNEL_H
#define BOXLERP_RESIZE_KERNEL_H

#include <stddef.h>
#include <stdint.h>

#include "group_pass.h"
#include "lanes.h"
#include "one_line.h"
#include "kernels.h"
#include "table_walk.h"

namespace {

// Outputs kFirst..kEnd-1 and their footprint, the inputs lo..lo+n-1 they
// read, found from kFirst on while they fit limit samples. An output whose
// span is longer than limit has a footprint of its own (n > limit). A
// window is the footprint of first-pass outputs (limit kWindow), a strip
// that of result columns (limit stripCols).
struct Footprint {
    int32_t kFirst, kEnd, lo, n;
};

inline Footprint nextFootprint(const Taps &t, int32_t k, int32_t kEnd, int32_t limit) {
    const Span *s = t.span;
    Footprint w;
    w.kFirst = k;
    w.lo = s[k].first;
    int32_t hi = s[k].first + s[k].count;
    int32_t j = k + 1;
    if (s[k].count <= limit) {
        for (; j < kEnd; ++j) {
            if (s[j].count == 0) continue;  // reads nothing
            const int32_t e = s[j].first + s[j].count;
            if (s[j].first < w.lo || e - w.lo > limit) break;
            if (e > hi) hi = e;
        }
    }
    w.kEnd = j;
    w.n = hi - w.lo;
    return w;
}

template <class L>
struct Kernel {
    typedef typename L::V V;
    enum { W = L::kWidth, G = kBlock / W };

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

    // Each first pass but the grouped one (which takes a plane batch at a
    // time: GroupPass<L>::run) makes result rows k0..k1-1 of one plane for
    // nCols input columns from src (each inRows long) into strip columns of
    // k1 - k0 rows; only the tile pass uses the tile.

    // First pass through the tile.
    template <TapKind K>
    static void tilePass(const ResizeJob &job, const double *src, int32_t nCols, int32_t k0, int32_t k1,
                         double *strip, double *tile) {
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

    // First pass of a shrink by exactly two (rows.halves): each output k of
    // a column sums samples 2k and 2k + 1, all with one weight, so kWidth
    // outputs are made from two loads split into even and odd lanes and
    // stored as a run of the strip's column: no tile, no transposition.
    static void halvingPass(const ResizeJob &job, const double *src, int32_t nCols, int32_t k0, int32_t k1,
                            double *strip, double *) {
        const ptrdiff_t ls = k1 - k0;
        const double w = job.rows.weight[0];
        const V wv = L::splat(w);
        for (int32_t j = 0; j < nCols; ++j) {
            const double *x = src + (ptrdiff_t)j * job.inRows;
            double *d = strip + j * ls - k0;
            int32_t k = k0;
            for (; k + W <= k1; k += W) {
                V xe, xo;
                L::deinterleave(L::loadu(x + 2 * (ptrdiff_t)k), L::loadu(x + 2 * (ptrdiff_t)k + W), &xe, &xo);
                L::storeu(d + k, accumulate<L>(accumulate<L>(L::zero(), wv, xe), wv, xo));
            }
            for (; k < k1; ++k) {
                const ptrdiff_t i = 2 * (ptrdiff_t)k;
                d[k] = accumulate<ScalarLane>(accumulate<ScalarLane>(0.0, w, x[i]), w, x[i + 1]);
            }
        }
    }

    // First pass of an enlargement by exactly two (rows.doubles): inner
    // outputs 2m + 1 and 2m + 2 both read samples m and m + 1, with two
    // pairs of weights, so kWidth of each come from the same two loads and
    // are interleaved into a run of the strip's column: no tile, no
    // transposition. The two ends (one sample repeated) and the rest of a
    // row block are made one by one from their spans.
    static void doublingPass(const ResizeJob &job, const double *src, int32_t nCols, int32_t k0, int32_t k1,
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
            for (; k + 2 * W <= k1 && k + 2 * W <= inner; k += 2 * W) {
                const ptrdiff_t m = (k - 1) / 2;
                const V a = L::loadu(x + m), b = L::loadu(x + m + 1);
                V lo, hi;
                L::interleave(lerp<L>(a, o0, b, o1), lerp<L>(a, e0, b, e1), &lo, &hi);
                L::storeu(d + k, lo);
                L::storeu(d + k + W, hi);
            }
            for (; k < k1; ++k) d[k] = lerpOutput(t, k, x);
        }
    }

    // Enlarging output k of the line x, from its span.
    static BOXLERP_INLINE double lerpOutput(const Taps &t, int32_t k, const double *x) {
        const Span s = t.span[k];
        const double *w = t.weight + s.weightAt;
        return lerp<ScalarLane>(x[s.first], w[0], x[s.first + s.count - 1], w[1]);
    }

    // First pass over lines of one sample (an array of one row, such as a
    // row vector, makes one line per column): the lines' samples lie side
    // by side, so kWidth lines take one load per output, and the pass costs
    // about a copy. Each output is formed as the general pass forms it:
    // +0 plus w * x for an area output (so -0 becomes +0), x * w0 + x * w1
    // for an enlarging one (the one sample repeated, so an infinite or NaN
    // sample gives NaN, since x * 0 does).
    static void singleSamplePass(const ResizeJob &job, const double *src, int32_t nCols, int32_t k0, int32_t k1,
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

    // Second pass of the columns' chunk t's result columns c0..c1-1 (counted
    // from its first) from the strip (n rows per column, column j of it being
    // input column lo + j) into b, which points at the chunk's first column,
    // at the strip's first row.
    template <TapKind K>
    static void secondPass(const ResizeJob &job, const Taps &t, const double *strip, int32_t c0, int32_t c1,
                           int32_t lo, int32_t n, double *b) {
        if (n == 1) return shortColumns<K, 1>(t, strip, c0, c1, lo, job.outRows, b);
        if (n == 2) return shortColumns<K, 2>(t, strip, c0, c1, lo, job.outRows, b);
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
                    L::storeu(d + r, lerp<L>(L::loadu(x + r), w0, L::loadu(x1 + r), w1));
                    L::storeu(d + r + W, lerp<L>(L::loadu(x + r + W), w0, L::loadu(x1 + r + W), w1));
                }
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
            for (; r < n; ++r) {
                double acc = 0.0;
                for (int32_t i = 0; i < s.count; ++i) acc = accumulate<ScalarLane>(acc, w[i], x[(ptrdiff_t)i * n + r]);
                d[r] = acc;
            }
        }
    }

    // The second pass of strip columns of N rows (a result of one or two
    // rows, or a row block's last rows): the same operations, with none of
    // the register runs, which never start, between one column and the
    // next. Column c goes to b + c * outRows.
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

    // A shrink of one row or one column: four outputs at a time where the
    // kernel has AVX and an output's whole pieces fit the slots
    // (one_line.h), else the walk; the caller finishes the sums.
    template <class Sink>
    static void oneLineArea(Sink &sink, int32_t inLen, int32_t outLen) {
#if defined(BOXLERP_HAVE_ONE_ROW_AVX)
        // The table of one to one is the one weight 1.
        const int32_t slots = outLen > 0 && sink.unitHasPiece && sink.unitWeight == 1.0
                                  ? maxWholePieces(inLen, outLen)
                                  : 2147483647;
        if (slots <= 3) return oneLineAreaAvx<1>(sink, inLen, outLen);
        if (slots <= 7) return oneLineAreaAvx<2>(sink, inLen, outLen);
#endif
        walkArea(inLen, outLen, sink);
    }

    // One line of inLen samples made outLen, into a sink that forms each
    // result from the walk's records as the two passes would (one_line.h):
    // four outputs at a time where the kernel has AVX, else the walk.
    template <class Sink>
    static void oneLine(Sink &sink, int32_t inLen, int32_t outLen) {
        if (outLen > inLen && inLen > 0) {
#if defined(BOXLERP_HAVE_ONE_ROW_AVX)
            if (sink.unitHasPiece && sink.unitWeight == 1.0) return oneLineLerpAvx(sink, inLen, outLen);
#endif
            walkLerp(inLen, outLen, sink);
        } else {
            if (outLen <= inLen) oneLineArea(sink, inLen, outLen);
            sink.finish(outLen);  // an empty line: +0 throughout
        }
    }

    // Each plane's line of inLen samples made outLen through sink, whose
    // table of one to one is already set.
    template <class Sink>
    static void eachPlaneLine(const ResizeJob &job, Sink sink, int32_t inLen, int32_t outLen) {
        for (int32_t p = 0; p < job.nPlanes; ++p) {
            sink.x = job.src + (ptrdiff_t)p * inLen;
            sink.b = job.dst + (ptrdiff_t)p * outLen;
            sink.k = 0;
            sink.acc = 0.0;
            oneLine(sink, inLen, outLen);
        }
    }

    // An array of one row made one row (a row vector resized along its
    // length): the walk of the columns' table feeds the sums directly,
    // plane by plane, and no table or strip is made. A long row vector's
    // table would be more bytes than the row (12 bytes per output and 8 per
    // piece, against 8 per sample), and it would be written and read back.
    static void oneRow(const ResizeJob &job) {
        const Span r = job.rows.span[0];
        OneRowSink sink;
        sink.unitWeight = job.rows.weight[r.weightAt];
        sink.unitHasPiece = r.count > 0;
        eachPlaneLine(job, sink, job.inCols, job.outCols);
    }

    // An array of one column made one column (a column vector, as signals
    // are often held): the same, the rows' walk feeding the first pass's
    // sums, each then taken through the columns' table of one to one (its
    // one piece: OneColumnSink).
    static void oneColumn(const ResizeJob &job) {
        OneColumnSink sink;
        sink.unitWeight = job.cols.weight[job.cols.span[0].weightAt];
        eachPlaneLine(job, sink, job.inRows, job.outRows);
    }

    // A shrink by exactly two both ways (a 2x2 box): result column c is
    // made straight from input columns 2c and 2c + 1, each halved down its
    // rows as the halving pass does it, the two then summed as the second
    // pass sums them. No strip: its halved columns would be written and
    // read back for nothing.
    static void boxPass(const ResizeJob &job) {
        const double wr = job.rows.weight[0], wc = job.cols.weight[0];
        const V wrv = L::splat(wr), wcv = L::splat(wc);
        const ptrdiff_t inPlane = (ptrdiff_t)job.inRows * job.inCols, outPlane = (ptrdiff_t)job.outRows * job.outCols;
        for (int32_t p = 0; p < job.nPlanes; ++p) {
            int32_t c = 0;
            if (job.outRows == 1) {
                // One result row (two input rows): input columns 2c and 2c + 1
                // are the four samples from 4c on, so kWidth result columns
                // come from four loads: the even and odd lanes of two give
                // kWidth halved input columns, whose even and odd lanes are
                // the columns summed.
                const double *x = job.src + p * inPlane;
                double *d = job.dst + p * outPlane;
                for (; c + W <= job.outCols; c += W) {
                    const double *xc = x + 4 * (ptrdiff_t)c;
                    V e, o, ma, mb, m0, m1;
                    L::deinterleave(L::loadu(xc), L::loadu(xc + W), &e, &o);
                    ma = accumulate<L>(accumulate<L>(L::zero(), wrv, e), wrv, o);
                    L::deinterleave(L::loadu(xc + 2 * W), L::loadu(xc + 3 * W), &e, &o);
                    mb = accumulate<L>(accumulate<L>(L::zero(), wrv, e), wrv, o);
                    L::deinterleave(ma, mb, &m0, &m1);
                    L::storeu(d + c, accumulate<L>(accumulate<L>(L::zero(), wcv, m0), wcv, m1));
                }
            }
            for (; c < job.outCols; ++c) {
                const double *x0 = job.src + p * inPlane + (ptrdiff_t)2 * c * job.inRows, *x1 = x0 + job.inRows;
                double *d = job.dst + p * outPlane + (ptrdiff_t)c * job.outRows;
                int32_t r = 0;
                for (; r + W <= job.outRows; r += W) {
                    const ptrdiff_t i = 2 * (ptrdiff_t)r;
                    V e0, o0, e1, o1;
                    L::deinterleave(L::loadu(x0 + i), L::loadu(x0 + i + W), &e0, &o0);
                    L::deinterleave(L::loadu(x1 + i), L::loadu(x1 + i + W), &e1, &o1);
                    const V m0 = accumulate<L>(accumulate<L>(L::zero(), wrv, e0), wrv, o0);
                    const V m1 = accumulate<L>(accumulate<L>(L::zero(), wrv, e1), wrv, o1);
                    L::storeu(d + r, accumulate<L>(accumulate<L>(L::zero(), wcv, m0), wcv, m1));
                }
                for (; r < job.outRows; ++r) {
                    const ptrdiff_t i = 2 * (ptrdiff_t)r;
                    const double m0 = accumulate<ScalarLane>(accumulate<ScalarLane>(0.0, wr, x0[i]), wr, x0[i + 1]);
                    const double m1 = accumulate<ScalarLane>(accumulate<ScalarLane>(0.0, wr, x1[i]), wr, x1[i + 1]);
                    d[r] = accumulate<ScalarLane>(accumulate<ScalarLane>(0.0, wc, m0), wc, m1);
                }
            }
        }
    }

    typedef void (*PlanePass)(const ResizeJob &, const double *, int32_t, int32_t, int32_t, double *, double *);

    // A first pass of one plane at a time, for planes p0..p1-1.
    template <PlanePass Pass>
    static BOXLERP_INLINE void eachPlane(const ResizeJob &job, const double *src, int32_t p0, int32_t p1,
                                         int32_t nCols, int32_t k0, int32_t k1, ptrdiff_t stripPlane, double *tile) {
        const ptrdiff_t inPlane = (ptrdiff_t)job.inRows * job.inCols;
        for (int32_t p = p0; p < p1; ++p)
            Pass(job, src + (p - p0) * inPlane, nCols, k0, k1, job.strip + (p - p0) * stripPlane, tile);
    }

    // The first pass the schedule chose, of result rows k0..k1-1 of planes
    // p0..p1-1 for the strip's input columns.
    static void firstPass(const ResizeJob &job, const Footprint &strip, int32_t k0, int32_t k1, int32_t p0,
                          int32_t p1, double *tile) {
        const ptrdiff_t inPlane = (ptrdiff_t)job.inRows * job.inCols, stripPlane = (ptrdiff_t)(k1 - k0) * strip.n;
        const double *src = job.src + p0 * inPlane + (ptrdiff_t)strip.lo * job.inRows;
        const int32_t n = strip.n;
        const bool lerp = job.rows.kind == kLerpTaps;
        switch (job.firstPass) {
        case kTilePass:
            if (lerp) eachPlane<tilePass<kLerpTaps> >(job, src, p0, p1, n, k0, k1, stripPlane, tile);
            else eachPlane<tilePass<kAreaTaps> >(job, src, p0, p1, n, k0, k1, stripPlane, tile);
            return;
        case kHalvingPass: eachPlane<halvingPass>(job, src, p0, p1, n, k0, k1, stripPlane, tile); return;
        case kDoublingPass: eachPlane<doublingPass>(job, src, p0, p1, n, k0, k1, stripPlane, tile); return;
        case kSingleSamplePass: eachPlane<singleSamplePass>(job, src, p0, p1, n, k0, k1, stripPlane, tile); return;
        case kGroupedPass:
            // Chosen only for the AVX-512 kernel (schedule.cpp): the
            // other lanes' GroupPass makes nothing. Each group is set up
            // once for the whole plane batch.
            if (lerp) GroupPass<L>::template run<kLerpTaps>(job, src, p0, p1, n, k0, k1, job.strip, stripPlane);
            else GroupPass<L>::template run<kAreaTaps>(job, src, p0, p1, n, k0, k1, job.strip, stripPlane);
            return;
        }
    }

    // Strips of result columns, each a row block at a time, each of those
    // for a plane batch at a time: with row blocks, a block's spans (and
    // the grouped pass's set-up) serve a whole batch of planes. Without,
    // the schedule makes the batch one plane.
    static void strips(const ResizeJob &job) {
        alignas(64) double tile[kWindow * kBlock];
        const ptrdiff_t outPlane = (ptrdiff_t)job.outRows * job.outCols;
        // The columns' table a chunk at a time: a strip ends at the end of
        // its chunk at the latest, and the walk makes the next from where it
        // paused.
        Taps cols = job.cols;
        TapsWalk walk = job.colsWalk;
        for (int32_t c = 0; c < job.outCols;) {
            if (c == cols.base + cols.outLen) nextTapsChunk(&walk, &cols);
            const Footprint strip = nextFootprint(cols, c - cols.base, cols.outLen, job.stripCols);
            for (int32_t k0 = 0; k0 < job.outRows; k0 += job.rowBlock) {
                const int32_t k1 = job.outRows - k0 > job.rowBlock ? k0 + job.rowBlock : job.outRows;
                const ptrdiff_t stripPlane = (ptrdiff_t)(k1 - k0) * strip.n;
                for (int32_t p0 = 0; p0 < job.nPlanes; p0 += job.planeBatch) {
                    const int32_t p1 = job.nPlanes - p0 > job.planeBatch ? p0 + job.planeBatch : job.nPlanes;
                    if (strip.n > 0) firstPass(job, strip, k0, k1, p0, p1, tile);
                    for (int32_t p = p0; p < p1; ++p) {
                        const double *t = job.strip + (p - p0) * stripPlane;
                        double *b = job.dst + p * outPlane + (ptrdiff_t)cols.base * job.outRows + k0;
                        if (cols.kind == kLerpTaps)
                            secondPass<kLerpTaps>(job, cols, t, strip.kFirst, strip.kEnd, strip.lo, k1 - k0, b);
                        else
                            secondPass<kAreaTaps>(job, cols, t, strip.kFirst, strip.kEnd, strip.lo, k1 - k0, b);
                    }
                }
            }
            c = cols.base + strip.kEnd;
        }
    }

    static void resize(const ResizeJob &job) {
        switch (job.path) {
        case kOneRowPath: oneRow(job); return;
        case kOneColumnPath: oneColumn(job); return;
        case kBoxPath: boxPass(job); return;
        case kStripPath: strips(job); return;
        }
    }
};

}  // namespace

#endif
