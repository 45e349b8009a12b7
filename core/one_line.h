// An array of one row made one row (a row vector resized along its
// length) or of one column made one column (a column vector): the walk of
// the long dimension's table feeds the sums directly, and no table or
// strip is made (Kernel::oneRow, Kernel::oneColumn). Part of the kernel:
// included by resize_kernel.h in each kernel_*.cpp, after it has enabled
// its instruction set.
#ifndef BOXLERP_ONE_ROW_H
#define BOXLERP_ONE_ROW_H

#include <stdint.h>

#include "lanes.h"
#include "table_walk.h"

namespace {

// The result of an array of one row made one row, fed by the walk of the
// columns' table (walkLerp or walkArea) as that walk makes each record:
// intermediate sample i is the first pass's output for column i, +0 plus
// the rows' one weight times x[i] (or +0, a sum of no terms, when the rows'
// table has no piece), and each result sample is formed from those exactly
// as the second pass forms it from the table.
struct OneRowSink {
    // The table of one to one is the first pass, before the line's own.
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
// pass, the columns' table of one to one, then makes each result sample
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

#if defined(__AVX__) || defined(BOXLERP_LANE_AVX) || defined(BOXLERP_LANE_AVX512)
#define BOXLERP_HAVE_ONE_ROW_AVX 1

// x in every lane, made at run time from a scalar rather than loaded as a
// 32-byte constant. The only linker that writes 32-bit Intel Mac bundles
// (lld's darwinold) resolves every reference into a section of such
// constants to the section's first one, so each splat of a constant read
// the first constant there. Scalars come from the 8-byte literal sections,
// which it links correctly; the empty asm keeps the compiler from folding
// the splat back into a constant.
static BOXLERP_INLINE __m256d splatAtRunTime(double x) {
#if defined(__GNUC__) || defined(__clang__)
    __asm__("" : "+x"(x));
#endif
    return _mm256_set1_pd(x);
}

// A shrink of one row or one column, four outputs side by side, one per
// lane. The walk output by output measured two to three times the row's
// reads: the count of whole pieces changes from output to output (two or
// three for a step of 3.33), and so do the tests for the partial pieces,
// and each piece is a call into the sink. Here every output of the middle
// of the line takes the same operations and no branch.
//
// The positions are the walk's own: added up one by one in a scalar
// register, four per group, then put side by side. For a lane's output,
// from its footprint [start, end): b0 = ceil(start) and b1 = floor(end)
// (rounding in the register gives the same doubles as the walk's integer
// conversions), d = b0 - start and e = end - b1, and the n = b1 - b0 whole
// pieces. Lane l loads samples b0 - 1 onward (4 * NB of them), and a
// transpose makes register t hold sample b0 - 1 + t of every lane: slot 0
// is the first partial piece, slots 1..n the whole ones; the last partial
// piece, sample b1, is loaded on its own. A slot that is no piece of its
// output (a partial one of kMinPiece or less, a whole slot beyond n) has
// its product masked to +0. Adding +0 leaves any sum as it is, because a
// sum that starts at +0 is never -0 (x + y is -0 only if both are), so
// each lane's sum takes exactly its pieces' terms, in the walk's order. A
// weight of 0 could not do this: 0 * inf is NaN. For the same reason a
// row's intermediate sample +0 + 1 * x (which turns -0 into +0) may be
// taken as x: a term w * -0 or w * +0 added to such a sum gives the same,
// and 1 * x is x (a signalling NaN is quieted by the product with w either
// way). For a column the sum is the first pass's own, and the result +0 +
// 1 * sum is the sum: it is never -0, and 1 * and +0 + leave a quiet NaN
// as it is. So both give the same bits, here and in the walk at the ends,
// each with its own sink. The table of one to one is that one weight of 1;
// the caller checks it.
//
// The groups taken this way are those whose reads all lie in the line,
// which also keeps every piece inside it: output 0 (whose first slot would
// be sample -1) and the outputs from the first group that reaches within 4
// * NB samples of the end go to the general walk, from the positions this
// loop reached. That is where the accumulated end can drift past the line.
// The 4 * NB - 1 whole slots must hold any output's whole pieces: the
// caller checks that with maxWholePieces() (table_walk.h).
template <int NB, class Sink>
void oneLineAreaAvx(Sink &sink, int32_t inLen, int32_t outLen) {
    const double ratio = areaRatio(inLen, outLen);
    const double step = 1.0 / ratio;
    const double *const x = sink.x;
    double *const b = sink.b;
    double start = 0.0;
    double end = step;
    walkAreaOutputs(inLen, ratio, step, 0, 1, start, end, sink);
    sink.finish(1);
    const __m256d vRatio = _mm256_set1_pd(ratio);
    const __m256d vMinPiece = splatAtRunTime(kMinPiece), vZero = _mm256_setzero_pd();
    // Whole slot t is a piece where n > t - 0.5.
    __m256d slotBelow[4 * NB];
    for (int t = 1; t < 4 * NB; ++t) slotBelow[t] = splatAtRunTime((double)t - 0.5);
    // Every read of a group lies in the line while its last footprint
    // ends at or below this: lane 3 starts below it, loads up to sample
    // b0 + 4 * NB - 2 <= start + 4 * NB - 1, and reads sample b1 <= end.
    const double lastEnd = (double)inLen - 4.0 * NB;
    int32_t j = 1;
    for (; j + 4 <= outLen; j += 4) {
        const double e0 = end, e1 = e0 + step, e2 = e1 + step, e3 = e2 + step;
        if (!(e3 <= lastEnd)) break;  // positions only grow: the rest to the walk
        const __m256d from = _mm256_set_pd(e2, e1, e0, start), to = _mm256_set_pd(e3, e2, e1, e0);
        start = e3;
        end = e3 + step;
        const __m256d b0 = _mm256_round_pd(from, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
        const __m256d b1 = _mm256_round_pd(to, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
        const __m256d d = _mm256_sub_pd(b0, from), e = _mm256_sub_pd(to, b1), n = _mm256_sub_pd(b1, b0);
        alignas(16) int32_t first[4], last[4];
        _mm_store_si128((__m128i *)first, _mm256_cvttpd_epi32(b0));
        _mm_store_si128((__m128i *)last, _mm256_cvttpd_epi32(b1));
        __m256d slot[4 * NB];
        for (int q = 0; q < NB; ++q) {
            __m256d r[4];
            for (int l = 0; l < 4; ++l) r[l] = _mm256_loadu_pd(x + first[l] - 1 + 4 * q);
            const __m256d t0 = _mm256_unpacklo_pd(r[0], r[1]), t1 = _mm256_unpackhi_pd(r[0], r[1]);
            const __m256d t2 = _mm256_unpacklo_pd(r[2], r[3]), t3 = _mm256_unpackhi_pd(r[2], r[3]);
            slot[4 * q + 0] = _mm256_permute2f128_pd(t0, t2, 0x20);
            slot[4 * q + 1] = _mm256_permute2f128_pd(t1, t3, 0x20);
            slot[4 * q + 2] = _mm256_permute2f128_pd(t0, t2, 0x31);
            slot[4 * q + 3] = _mm256_permute2f128_pd(t1, t3, 0x31);
        }
        const __m256d tail = _mm256_insertf128_pd(
            _mm256_castpd128_pd256(_mm_loadh_pd(_mm_load_sd(x + last[0]), x + last[1])),
            _mm_loadh_pd(_mm_load_sd(x + last[2]), x + last[3]), 1);
        __m256d acc = vZero;
        acc = _mm256_add_pd(_mm256_and_pd(_mm256_mul_pd(_mm256_mul_pd(d, vRatio), slot[0]),
                                          _mm256_cmp_pd(d, vMinPiece, _CMP_GT_OQ)),
                            acc);
        for (int t = 1; t < 4 * NB; ++t)
            acc = _mm256_add_pd(_mm256_and_pd(_mm256_mul_pd(vRatio, slot[t]),
                                              _mm256_cmp_pd(n, slotBelow[t], _CMP_GT_OQ)),
                                acc);
        acc = _mm256_add_pd(_mm256_and_pd(_mm256_mul_pd(_mm256_mul_pd(e, vRatio), tail),
                                          _mm256_cmp_pd(e, vMinPiece, _CMP_GT_OQ)),
                            acc);
        _mm256_storeu_pd(b + j, acc);
    }
    sink.k = j;
    sink.acc = 0.0;
    walkAreaOutputs(inLen, ratio, step, j, outLen, start, end, sink);
}

// An enlargement of one row or one column, four outputs side by side in
// the same way: the centres are the walk's own, added one by one; lane l
// loads samples f and f + 1 of its output (f = floor of the centre), and a
// deinterleave makes one register of the f samples and one of the f + 1
// samples. A row's output is (+0 + x[f]) * (1 - w1) + (+0 + x[f + 1]) * w1
// as the walk's record gives it; here the +0 counts (-0 * w0 + -0 * w1 is
// -0). A column's is +0 + 1 * (x[f] * (1 - w1) + x[f + 1] * w1), where 1 *
// leaves the sum as it is (a sum of two products is never a signalling
// NaN) and +0 turns -0 into +0. The outputs whose centre lies before
// sample 0 or at or past the last sample (the repeated ends) go to the
// general walk, from the centres the groups reached.
template <class Sink>
void oneLineLerpAvx(Sink &sink, int32_t inLen, int32_t outLen) {
    const double step = lerpStep(inLen, outLen);
    const double *const x = sink.x;
    double *const b = sink.b;
    double pos = lerpFirstPosition(step);
    int32_t j = 0;
    for (; j < outLen && pos < 0.0; ++j) walkLerpOutputs(inLen, step, j, j + 1, pos, sink);
    const __m256d vOne = splatAtRunTime(1.0), vZero = _mm256_setzero_pd();
    // Every lane's f + 1 lies in the line while lane 3's centre is below this.
    const double lastPos = (double)inLen - 1.0;
    for (; j + 4 <= outLen; j += 4) {
        const double p0 = pos, p1 = p0 + step, p2 = p1 + step, p3 = p2 + step;
        if (!(p3 < lastPos)) break;  // centres only grow: the rest to the walk
        const __m256d centre = _mm256_set_pd(p3, p2, p1, p0);
        pos = p3 + step;
        const __m256d f = _mm256_round_pd(centre, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
        const __m256d w1 = _mm256_sub_pd(centre, f), w0 = _mm256_sub_pd(vOne, w1);
        alignas(16) int32_t first[4];
        _mm_store_si128((__m128i *)first, _mm256_cvttpd_epi32(f));
        // Lanes 0 and 2, then 1 and 3: their low doubles are the f samples.
        const __m256d r02 = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(x + first[0])),
                                                 _mm_loadu_pd(x + first[2]), 1);
        const __m256d r13 = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(x + first[1])),
                                                 _mm_loadu_pd(x + first[3]), 1);
        __m256d x0 = _mm256_unpacklo_pd(r02, r13), x1 = _mm256_unpackhi_pd(r02, r13);
        if (Sink::kUnitPassFirst) x0 = _mm256_add_pd(x0, vZero), x1 = _mm256_add_pd(x1, vZero);
        __m256d v = _mm256_add_pd(_mm256_mul_pd(x0, w0), _mm256_mul_pd(x1, w1));
        if (!Sink::kUnitPassFirst) v = _mm256_add_pd(v, vZero);
        _mm256_storeu_pd(b + j, v);
    }
    walkLerpOutputs(inLen, step, j, outLen, pos, sink);
}
#endif

}  // namespace

#endif
