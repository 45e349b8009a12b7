// The kernel: both passes of a resize, written once over a lane type
// (lanes.h) and compiled once per instruction set by the kernel_*.cpp
// files, each after it has enabled its instruction set. Everything here
// and in the passes it includes has internal linkage, so no copy built for
// a wider instruction set can stand in for another. The schedule
// (schedule.cpp) has chosen the call's path, the first pass, the strip
// width, row block and plane batch; the kernel follows the job. The words
// and the design of the strips are in docs/design.md.
//
// Here: the dispatch on the path and the first pass, and the strips. The
// passes: tile_pass.h, first_passes.h (halving, doubling, lines of one
// sample), group_pass.h, second_pass.h, box_pass.h, one_line.h (a row or
// a column made one); footprints: footprint.h.
#ifndef BOXLERP_RESIZE_KERNEL_H
#define BOXLERP_RESIZE_KERNEL_H

#include <stddef.h>
#include <stdint.h>

#include "box_pass.h"
#include "first_passes.h"
#include "footprint.h"
#include "group_pass.h"
#include "kernels.h"
#include "lanes.h"
#include "one_line.h"
#include "second_pass.h"
#include "tile_pass.h"

namespace {

template <class L>
struct Kernel {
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
        typedef TilePass<L> Tile;
        typedef FirstPasses<L> Other;
        const ptrdiff_t inPlane = (ptrdiff_t)job.inRows * job.inCols, stripPlane = (ptrdiff_t)(k1 - k0) * strip.n;
        const double *src = job.src + p0 * inPlane + (ptrdiff_t)strip.lo * job.inRows;
        const int32_t n = strip.n;
        const bool lerp = job.rows.kind == kLerpTaps;
        switch (job.firstPass) {
        case kTilePass:
            if (lerp) eachPlane<Tile::template run<kLerpTaps>>(job, src, p0, p1, n, k0, k1, stripPlane, tile);
            else eachPlane<Tile::template run<kAreaTaps>>(job, src, p0, p1, n, k0, k1, stripPlane, tile);
            return;
        case kHalvingPass: eachPlane<Other::halving>(job, src, p0, p1, n, k0, k1, stripPlane, tile); return;
        case kDoublingPass: eachPlane<Other::doubling>(job, src, p0, p1, n, k0, k1, stripPlane, tile); return;
        case kSingleSamplePass: eachPlane<Other::singleSample>(job, src, p0, p1, n, k0, k1, stripPlane, tile); return;
        case kGroupedPass:
            // Chosen only for the AVX-512 kernel (schedule.cpp): the other
            // lanes' GroupPass makes nothing. The groups were made once per
            // call (strips), or are set up here once for the plane batch.
            if (lerp) GroupPass<L>::template run<kLerpTaps>(job, src, p0, p1, n, k0, k1, job.strip, stripPlane);
            else GroupPass<L>::template run<kAreaTaps>(job, src, p0, p1, n, k0, k1, job.strip, stripPlane);
            return;
        }
    }

    // Strips of result columns, each a row block at a time, each of those
    // for a plane batch at a time: with row blocks, a block's spans (and
    // the grouped pass's groups) serve a whole batch of planes. Without,
    // the schedule makes the batch one plane.
    static void strips(const ResizeJob &job) {
        alignas(64) double tile[kWindow * kBlock];
        if (job.firstPass == kGroupedPass) GroupPass<L>::build(job);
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

    static void resize(const ResizeJob &job) {
        switch (job.path) {
        case kOneRowPath: oneRow<L>(job); return;
        case kOneColumnPath: oneColumn<L>(job); return;
        case kBoxPath: BoxPass<L>::run(job); return;
        case kStripPath: strips(job); return;
        }
    }
};

}  // namespace

#endif
