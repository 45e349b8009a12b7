// The pass-split benchmark's body, included by split_avx512.cpp and
// split_avx.cpp after each has enabled its instruction set: one shape's
// strips timed as the kernel runs them, then with only the first pass,
// then with only the second, and a copy of the bytes the first pass reads
// and writes, so that each part's cost shows on its own.
#ifndef BOXLERP_SPLIT_BODY_H
#define BOXLERP_SPLIT_BODY_H

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "core/resize_kernel.h"
#include "split_shape.h"

namespace {

template <class L>
struct Split {
    typedef typename L::V V;
    enum { W = L::kWidth };

    // The strips' loop of Kernel::strips with either pass left out.
    static void strips(const ResizeJob &job, bool first, bool second) {
        alignas(64) double tile[kWindow * kBlock];
        const ptrdiff_t outPlane = (ptrdiff_t)job.outRows * job.outCols;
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
                    if (first && strip.n > 0) Kernel<L>::firstPass(job, strip, k0, k1, p0, p1, tile);
                    for (int32_t p = p0; second && p < p1; ++p) {
                        const double *t = job.strip + (p - p0) * stripPlane;
                        double *b = job.dst + p * outPlane + (ptrdiff_t)cols.base * job.outRows + k0;
                        if (cols.kind == kLerpTaps)
                            SecondPass<L>::template run<kLerpTaps>(job, cols, t, strip.kFirst, strip.kEnd, strip.lo,
                                                                   k1 - k0, b);
                        else
                            SecondPass<L>::template run<kAreaTaps>(job, cols, t, strip.kFirst, strip.kEnd, strip.lo,
                                                                   k1 - k0, b);
                    }
                }
            }
            c = cols.base + strip.kEnd;
        }
    }

    // A copy of what the first pass reads (the strip's input columns) into
    // what it writes (the strip), a register at a time: the pass's floor.
    static void copyStrips(const ResizeJob &job) {
        Taps cols = job.cols;
        TapsWalk walk = job.colsWalk;
        const ptrdiff_t inPlane = (ptrdiff_t)job.inRows * job.inCols;
        for (int32_t c = 0; c < job.outCols;) {
            if (c == cols.base + cols.outLen) nextTapsChunk(&walk, &cols);
            const Footprint strip = nextFootprint(cols, c - cols.base, cols.outLen, job.stripCols);
            for (int32_t k0 = 0; k0 < job.outRows; k0 += job.rowBlock) {
                const int32_t k1 = job.outRows - k0 > job.rowBlock ? k0 + job.rowBlock : job.outRows;
                const ptrdiff_t ls = k1 - k0;
                // The input rows the block reads: from its first output's first sample.
                const int64_t i0 = (int64_t)k0 * job.inRows / job.outRows;
                const int64_t i1 = (int64_t)k1 * job.inRows / job.outRows;
                for (int32_t p = 0; p < job.nPlanes; ++p) {
                    for (int32_t j = 0; j < strip.n; ++j) {
                        const double *x = job.src + p * inPlane + (ptrdiff_t)(strip.lo + j) * job.inRows + i0;
                        double *d = job.strip + ((p % job.planeBatch) * strip.n + j) * ls;
                        V s = L::zero();
                        int64_t i = 0;
                        for (; i + W <= i1 - i0; i += W) s = L::add(s, L::loadu(x + i));
                        for (int64_t k = 0; k + W <= ls; k += W) L::storeu(d + k, s);
                    }
                }
            }
            c = cols.base + strip.kEnd;
        }
    }

    template <class F>
    static double median(F f, int reps) {
        std::vector<double> t;
        for (int r = 0; r < reps; ++r) {
            const auto a = std::chrono::steady_clock::now();
            f();
            const auto b = std::chrono::steady_clock::now();
            t.push_back(std::chrono::duration<double, std::micro>(b - a).count());
        }
        std::sort(t.begin(), t.end());
        return t[t.size() / 2];
    }

    static void run(const char *lane, SplitShape &s, int reps) {
        ResizeJob &job = s.job;
        if (job.firstPass == kGroupedPass) GroupPass<L>::build(job);
        const double all = median([&] { Kernel<L>::strips(job); }, reps);
        const double first = median([&] { strips(job, true, false); }, reps);
        const double second = median([&] { strips(job, false, true); }, reps);
        const double copy = median([&] { copyStrips(job); }, reps);
        const double build = job.firstPass == kGroupedPass ? median([&] { GroupPass<L>::build(job); }, reps) : 0.0;
        printf("%-7s %-28s pass %d strips %8.1f | first %8.1f second %8.1f | copy %8.1f first/copy %5.2f"
               " | groups %8.1f\n",
               lane, s.name, (int)job.firstPass, all, first, second, copy, first / copy, build);
    }
};

}  // namespace

#endif
