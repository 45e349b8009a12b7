// An array of one row made one row (a row vector resized along its
// length) or of one column made one column (a column vector): the walk of
// the long dimension's table feeds the sums directly, and no table or
// strip is made (oneRow, oneColumn). Where the kernel has AVX, four
// outputs are made side by side between the line's ends (one_line_avx.h),
// eight where it has AVX-512 (one_line_avx512.h).
// Part of the kernel (resize_kernel.h): internal linkage, compiled after
// the kernel's instruction set has been enabled.
#ifndef BOXLERP_ONE_LINE_H
#define BOXLERP_ONE_LINE_H

#include <stddef.h>
#include <stdint.h>

#include "first_passes.h"
#include "kernels.h"
#include "lanes.h"
#include "one_line_avx.h"
#include "one_line_avx512.h"
#include "table_walk.h"

namespace {

// The result of an array of one row made one row, fed by the walk of the
// columns' table (walkLerp or walkArea) as that walk makes each record:
// intermediate sample i is the first pass's output for column i, +0 plus
// the rows' one weight times x[i] (or +0, a sum of no terms, when the rows'
// table has no piece), and each result sample is formed from those exactly
// as the second pass forms it from the table.
struct OneRowSink {
    // The unit table is the first pass, before the line's own.
    static constexpr bool kUnitPassFirst = true;
    const double *x;
    double *b;
    double unitWeight;  // the rows' table's one weight
    bool unitHasPiece;
    int32_t k;  // the area output being summed
    double acc;
    double mid(int32_t i) const { return unitHasPiece ? accumulate<ScalarLane>(0.0, unitWeight, x[i]) : 0.0; }
    void lerp(int32_t out, int32_t i0, int32_t i1, double w0, double w1) {
        b[out] = ::lerp<ScalarLane>(mid(i0), w0, mid(i1), w1);
    }
    // Pieces come output by output; an output no piece reaches is +0.
    void piece(int32_t out, int32_t i, double w) {
        for (; k < out; ++k, acc = 0.0) b[k] = acc;
        acc = accumulate<ScalarLane>(acc, w, mid(i));
    }
    void finish(int32_t outLen) {
        for (; k < outLen; ++k, acc = 0.0) b[k] = acc;
    }
};

// The same for an array of one column made one column, fed by the walk of
// the rows' table: the first pass is the line's own, on the samples as
// they are (x0 * w0 + x1 * w1, or +0 then acc + w * x), and the second
// pass, the columns' unit table, then makes each result sample
// +0 plus its one weight times the first pass's output. The order is the
// other way round from a row's, and an enlargement can tell them apart:
// two samples of -2^-1074 half way, each product -0, give -0 a row's way
// and +0 a column's. That table always has its one piece (walkArea of one
// to one makes it; a test holds it), so there is no empty table to
// follow: a result of +0 for every output would be a loop of constant
// stores, which compilers make a call to memset.
struct OneColumnSink {
    static constexpr bool kUnitPassFirst = false;
    static constexpr bool unitHasPiece = true;
    const double *x;
    double *b;
    double unitWeight;  // the columns' table's one weight
    int32_t k;
    double acc;
    double result(double v) const { return accumulate<ScalarLane>(0.0, unitWeight, v); }
    void lerp(int32_t out, int32_t i0, int32_t i1, double w0, double w1) {
        b[out] = result(::lerp<ScalarLane>(x[i0], w0, x[i1], w1));
    }
    void piece(int32_t out, int32_t i, double w) {
        for (; k < out; ++k, acc = 0.0) b[k] = result(acc);
        acc = accumulate<ScalarLane>(acc, w, x[i]);
    }
    void finish(int32_t outLen) {
        for (; k < outLen; ++k, acc = 0.0) b[k] = result(acc);
    }
};

// A shrink of one row or one column by exactly two, as the halving pass
// makes a column (halveLine): each output of the walk's one weight 0.5 (a
// whole step makes no partial piece), summed from +0 in that order as the
// walk's shortcut gives them, and no position added, so nothing holds the
// outputs in a chain. As in the forms of one_line_avx.h, a row's +0 + 1 * x
// is taken as x and a column's +0 + 1 * sum as the sum; the unit table is
// that one weight of 1, and the caller checks it.
template <class L, class Sink>
void oneLineHalving(Sink &sink, int32_t outLen) {
    halveLine<L>(sink.x, sink.b, 0, outLen, walkRatio(2 * outLen, outLen));
    sink.k = outLen;
}

// A shrink of one row or one column: by two on every kernel with lanes
// (oneLineHalving); where the kernel has AVX-512, eight outputs at a time
// by whole steps of 3 and 4 (no partial pieces, no positions), from
// windows where the step fits them (below 3.75) and from loads per
// lane up to 14 whole pieces an output (one_line_avx512.h); where it has
// AVX, four at a time up to 7 (one_line_avx.h), which measured faster
// than the eight loads per lane up to 3; else the walk. The caller
// finishes the sums.
template <class L, class Sink>
void oneLineArea(Sink &sink, int32_t inLen, int32_t outLen) {
    // The unit table is the one weight 1.
    const bool unit = sink.unitHasPiece && sink.unitWeight == 1.0;
    if (L::kWidth > 1 && unit && shrinksByTwo(inLen, outLen)) return oneLineHalving<L>(sink, outLen);
#if defined(BOXLERP_HAVE_ONE_LINE_AVX)
    const int32_t slots = outLen > 0 && unit ? maxWholePieces(inLen, outLen) : 2147483647;
#if defined(BOXLERP_HAVE_ONE_LINE_AVX512)
    const int32_t whole = unit && outLen > 0 ? wholeStepOf(walkStep(inLen, outLen)) : 0;
    if (whole == 3) return oneLineAreaAvx512Whole<3>(sink, inLen, outLen);
    if (whole == 4) return oneLineAreaAvx512Whole<4>(sink, inLen, outLen);
    if (slots <= 3 && footprintsFitWindow(inLen, outLen, 8, 16))
        return oneLineAreaAvx512<1, false>(sink, inLen, outLen);
    if (slots <= 3 && footprintsFitWindow(inLen, outLen, 4, 16)) {
        if (slots <= 1) return oneLineAreaAvx512<1, true>(sink, inLen, outLen);
        if (slots <= 2) return oneLineAreaAvx512<2, true>(sink, inLen, outLen);
        return oneLineAreaAvx512<3, true>(sink, inLen, outLen);
    }
#endif
    if (slots <= 3) return oneLineAreaAvx<1>(sink, inLen, outLen);
#if defined(BOXLERP_HAVE_ONE_LINE_AVX512)
    if (slots <= 6) return oneLineAreaAvx512Wide<1>(sink, inLen, outLen);
    if (slots <= 14) return oneLineAreaAvx512Wide<2>(sink, inLen, outLen);
#endif
    if (slots <= 7) return oneLineAreaAvx<2>(sink, inLen, outLen);
#endif
    walkArea(inLen, outLen, sink);
}

// One line of inLen samples made outLen, into a sink that forms each
// result from the walk's records as the two passes would: four outputs at
// a time where the kernel has AVX, else the walk.
template <class L, class Sink>
void oneLine(Sink &sink, int32_t inLen, int32_t outLen) {
    if (outLen > inLen && inLen > 0) {
#if defined(BOXLERP_HAVE_ONE_LINE_AVX)
        if (sink.unitHasPiece && sink.unitWeight == 1.0) return oneLineLerpAvx(sink, inLen, outLen);
#endif
        walkLerp(inLen, outLen, sink);
    } else {
        if (outLen <= inLen) oneLineArea<L>(sink, inLen, outLen);
        sink.finish(outLen);  // an empty line: +0 throughout
    }
}

// Each plane's line of inLen samples made outLen through sink, whose
// unit table is already set.
template <class L, class Sink>
void eachPlaneLine(const ResizeJob &job, Sink sink, int32_t inLen, int32_t outLen) {
    for (int32_t p = 0; p < job.nPlanes; ++p) {
        sink.x = job.src + (ptrdiff_t)p * inLen;
        sink.b = job.dst + (ptrdiff_t)p * outLen;
        sink.k = 0;
        sink.acc = 0.0;
        oneLine<L>(sink, inLen, outLen);
    }
}

// An array of one row made one row (a row vector resized along its
// length): the walk of the columns' table feeds the sums directly, plane
// by plane, and no table or strip is made. A long row vector's table
// would be more bytes than the row (12 bytes per output and 8 per piece,
// against 8 per sample), and it would be written and read back.
template <class L>
void oneRow(const ResizeJob &job) {
    const Span r = job.rows.span[0];
    OneRowSink sink;
    sink.unitWeight = job.rows.weight[r.weightAt];
    sink.unitHasPiece = r.count > 0;
    eachPlaneLine<L>(job, sink, job.inCols, job.outCols);
}

// An array of one column made one column (a column vector, as signals are
// often held): the same, the rows' walk feeding the first pass's sums,
// each then taken through the columns' unit table (its one
// piece: OneColumnSink).
template <class L>
void oneColumn(const ResizeJob &job) {
    OneColumnSink sink;
    sink.unitWeight = job.cols.weight[job.cols.span[0].weightAt];
    eachPlaneLine<L>(job, sink, job.inRows, job.outRows);
}

}  // namespace

#endif
