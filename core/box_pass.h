// A shrink by exactly two both ways (a 2x2 box): result column c is made
// straight from input columns 2c and 2c + 1, each halved down its rows as
// the halving first pass does it, the two then summed as the second pass
// sums them. No strip: its halved columns would be written and read back
// for nothing. Part of the kernel (resize_kernel.h): internal linkage,
// compiled after the kernel's instruction set has been enabled.
#ifndef BOXLERP_BOX_PASS_H
#define BOXLERP_BOX_PASS_H

#include <stddef.h>
#include <stdint.h>

#include "kernels.h"
#include "lanes.h"

namespace {

template <class L>
struct BoxPass {
    typedef typename L::V V;
    enum { W = L::kWidth };

    static void run(const ResizeJob &job) {
        // Both tables halve: each has its one weight.
        const double wr = halvingWeight(job.rows), wc = halvingWeight(job.cols);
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
                    ma = twoPieceSum<L>(wrv, e, o);
                    L::deinterleave(L::loadu(xc + 2 * W), L::loadu(xc + 3 * W), &e, &o);
                    mb = twoPieceSum<L>(wrv, e, o);
                    L::deinterleave(ma, mb, &m0, &m1);
                    L::storeu(d + c, twoPieceSum<L>(wcv, m0, m1));
                }
            }
            for (; c < job.outCols; ++c) {
                const double *x0 = job.src + p * inPlane + (ptrdiff_t)2 * c * job.inRows, *x1 = x0 + job.inRows;
                double *d = job.dst + p * outPlane + (ptrdiff_t)c * job.outRows;
                int32_t r = 0;
                for (; r + W <= job.outRows; r += W) {
                    const ptrdiff_t i = 2 * (ptrdiff_t)r;
                    // Both columns' pairs in the same lane order, summed
                    // lane by lane, put in order once.
                    V e0, o0, e1, o1;
                    pairSplit<L>(L::loadu(x0 + i), L::loadu(x0 + i + W), &e0, &o0);
                    pairSplit<L>(L::loadu(x1 + i), L::loadu(x1 + i + W), &e1, &o1);
                    const V m0 = twoPieceSum<L>(wrv, e0, o0);
                    const V m1 = twoPieceSum<L>(wrv, e1, o1);
                    L::storeu(d + r, pairOrder<L>(twoPieceSum<L>(wcv, m0, m1)));
                }
                for (; r < job.outRows; ++r) {
                    const ptrdiff_t i = 2 * (ptrdiff_t)r;
                    const double m0 = twoPieceSum<ScalarLane>(wr, x0[i], x0[i + 1]);
                    const double m1 = twoPieceSum<ScalarLane>(wr, x1[i], x1[i + 1]);
                    d[r] = twoPieceSum<ScalarLane>(wc, m0, m1);
                }
            }
        }
    }
};

}  // namespace

#endif
