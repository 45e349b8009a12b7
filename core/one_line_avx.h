// A row or a column made one, four outputs side by side in AVX registers:
// the forms of one line's shrink and enlargement that one_line.h takes
// where the kernel has AVX, each held to the walk's bits (the ends go to
// the walk itself). Part of the kernel: internal linkage, compiled after
// the kernel's instruction set has been enabled; defines
// BOXLERP_HAVE_ONE_LINE_AVX where it has these forms.
#ifndef BOXLERP_ONE_LINE_AVX_H
#define BOXLERP_ONE_LINE_AVX_H

#include <stdint.h>

#include "lanes.h"
#include "table_walk.h"

namespace {

#if defined(__AVX__) || defined(BOXLERP_LANE_AVX) || defined(BOXLERP_LANE_AVX512)
#define BOXLERP_HAVE_ONE_LINE_AVX 1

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

// Outputs whose positions are added a block ahead of their sums.
static const int32_t kAheadBlock = 64;

// The groups of kLanes outputs of a shrink from output j on, each made by
// group(at, k): at[0] is output k's start and at[1 + l] the end of output
// k + l. The positions are the walk's own and made a block ahead of the
// groups: their additions are the one chain a line cannot share out, and
// with a block's sums made while the next block's positions are added,
// nothing else waits on it. Where the kernel has AVX-512 the block is made
// at once by walkAhead (table_walk.h), the same doubles eight at a time
// without the chain; with AVX alone compilers make it two at a time, which
// measured slower (x0.3, x0.7: 1.19 against 1.12 ns an output) than the
// additions one by one between the groups, kept there. Groups are made
// while their last footprint ends at or below lastEnd (positions only
// grow); returns the first output not made, with w left at it.
#if defined(BOXLERP_LANE_AVX512)
static const bool kChainAhead = true;
#else
static const bool kChainAhead = false;
#endif
template <int kLanes, class Group>
BOXLERP_INLINE int32_t eachGroupAhead(WalkState &w, int32_t j, int32_t outLen, double lastEnd, Group &group) {
    alignas(64) double blocks[2][kAheadBlock + 8];
    double *at = blocks[0], *ahead = blocks[1];
    double end = w.end;
    at[0] = w.start;
    at[1] = end;
    if (kChainAhead) end = walkAhead(end, w.step, at + 2, kAheadBlock - 1);
    else
        for (int32_t k = 2; k <= kAheadBlock; ++k) at[k] = end = end + w.step;
    for (;;) {
        const int32_t m = outLen - j >= kAheadBlock ? kAheadBlock : (outLen - j) / kLanes * kLanes;
        ahead[0] = end;
        if (kChainAhead) end = walkAhead(end, w.step, ahead + 1, kAheadBlock);
        int32_t g = 0;
        for (; g < m && at[g + kLanes] <= lastEnd; g += kLanes) {
            if (!kChainAhead)
                for (int l = 1; l <= kLanes; ++l) ahead[g + l] = end = end + w.step;
            group(at + g, j + g);
        }
        j += g;
        if (g < kAheadBlock) {
            w.start = at[g];
            w.end = at[g + 1];
            return j;
        }
        double *const t = at;
        at = ahead, ahead = t;
    }
}

// A shrink of one line through groups of kLanes outputs (sums, whose
// weights and bounds the caller has set): output 0 by the walk (its first
// slot would be sample -1), the groups while their last footprint ends at
// or below lastEnd, and the rest by the walk from the positions the groups
// reached, where the accumulated end can drift past the line.
template <int kLanes, class Sums, class Sink>
void areaThroughGroups(Sink &sink, int32_t inLen, int32_t outLen, double lastEnd, Sums &sums) {
    WalkState w = walkStart(inLen, outLen, false);
    walkAreaOutputs(inLen, w, 0, 1, sink);
    sink.finish(1);
    sums.x = sink.x;
    sums.b = sink.b;
    const int32_t j = eachGroupAhead<kLanes>(w, 1, outLen, lastEnd, sums);
    sink.k = j;
    sink.acc = 0.0;
    walkAreaOutputs(inLen, w, j, outLen, sink);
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
// each with its own sink. The unit table is that one weight of 1;
// the caller checks it.
//
// The groups taken this way are those whose reads all lie in the line,
// which also keeps every piece inside it: output 0 (whose first slot would
// be sample -1) and the outputs from the first group that reaches within 4
// * NB samples of the end go to the general walk, from the positions this
// loop reached. That is where the accumulated end can drift past the line.
// The 4 * NB - 1 whole slots must hold any output's whole pieces: the
// caller checks that with maxWholePieces() (table_walk.h).
// Sample b0 - 1 + t of each lane's output in slot[t], t < 4 * NB: lane l
// loads samples first[l] - 1 onward, and a transpose puts them side by
// side.
template <int NB>
static BOXLERP_INLINE void loadSlots(const double *x, const int32_t *first, __m256d *slot) {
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
}

// The sums of four outputs side by side, from their footprints.
template <int NB>
struct FourSums {
    const double *x;
    double *b;
    __m256d vRatio, vMinPiece;
    __m256d slotBelow[4 * NB];  // whole slot t is a piece where n > t - 0.5
    BOXLERP_INLINE void operator()(const double *at, int32_t k) const {
        const __m256d from = _mm256_load_pd(at), to = _mm256_loadu_pd(at + 1);
        const __m256d b0 = _mm256_round_pd(from, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
        const __m256d b1 = _mm256_round_pd(to, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
        const __m256d d = _mm256_sub_pd(b0, from), e = _mm256_sub_pd(to, b1), n = _mm256_sub_pd(b1, b0);
        alignas(16) int32_t first[4], last[4];
        _mm_store_si128((__m128i *)first, _mm256_cvttpd_epi32(b0));
        _mm_store_si128((__m128i *)last, _mm256_cvttpd_epi32(b1));
        __m256d slot[4 * NB];
        loadSlots<NB>(x, first, slot);
        const __m256d tail = _mm256_insertf128_pd(
            _mm256_castpd128_pd256(_mm_loadh_pd(_mm_load_sd(x + last[0]), x + last[1])),
            _mm_loadh_pd(_mm_load_sd(x + last[2]), x + last[3]), 1);
        __m256d acc = _mm256_setzero_pd();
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
        _mm256_storeu_pd(b + k, acc);
    }
};

template <int NB, class Sink>
void oneLineAreaAvx(Sink &sink, int32_t inLen, int32_t outLen) {
    FourSums<NB> sums;
    sums.vRatio = _mm256_set1_pd(walkRatio(inLen, outLen));
    sums.vMinPiece = splatAtRunTime(kMinPiece);
    for (int t = 1; t < 4 * NB; ++t) sums.slotBelow[t] = splatAtRunTime((double)t - 0.5);
    // Every read of a group lies in the line while its last footprint
    // ends at or below this: lane 3 starts below it, loads up to sample
    // b0 + 4 * NB - 2 <= start + 4 * NB - 1, and reads sample b1 <= end.
    areaThroughGroups<4>(sink, inLen, outLen, (double)inLen - 4.0 * NB, sums);
}

// An enlargement of one row or one column, four outputs side by side in
// the same way: the centres are the walk's own (a block at a time from
// walkAhead where the kernel has AVX-512, as for the shrinks, else added
// one by one); lane l loads samples f and f + 1 of its output (f = floor
// of the centre), and a deinterleave makes one register of the f samples
// and one of the f + 1 samples. A row's output is (+0 + x[f]) * (1 - w1) +
// (+0 + x[f + 1]) * w1 as the walk's record gives it; here the +0 counts
// (-0 * w0 + -0 * w1 is -0). A column's is +0 + 1 * (x[f] * (1 - w1) +
// x[f + 1] * w1), where 1 * leaves the sum as it is (a sum of two products
// is never a signalling NaN) and +0 turns -0 into +0. The outputs whose
// centre lies before sample 0 or at or past the last sample (the repeated
// ends) go to the general walk, from the centres the groups reached.
template <class Sink>
struct FourLerps {
    const double *x;
    double *b;
    __m256d vOne, vZero;
    // Outputs k..k+3, of centres pos[0..3].
    BOXLERP_INLINE void operator()(const double *pos, int32_t k) const {
        const __m256d centre = _mm256_loadu_pd(pos);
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
        _mm256_storeu_pd(b + k, v);
    }
};

template <class Sink>
void oneLineLerpAvx(Sink &sink, int32_t inLen, int32_t outLen) {
    WalkState w = walkStart(inLen, outLen, true);
    int32_t j = 0;
    for (; j < outLen && w.pos < 0.0; ++j) walkLerpOutputs(inLen, w, j, j + 1, sink);
    FourLerps<Sink> four;
    four.x = sink.x;
    four.b = sink.b;
    four.vOne = splatAtRunTime(1.0);
    four.vZero = _mm256_setzero_pd();
    // Every lane's f + 1 lies in the line while lane 3's centre is below this.
    const double lastPos = (double)inLen - 1.0;
    if (kChainAhead) {
        alignas(64) double pos[kAheadBlock + 1];
        for (;;) {
            const int32_t m = outLen - j >= kAheadBlock ? kAheadBlock : (outLen - j) / 4 * 4;
            pos[0] = w.pos;
            const double next = walkAhead(w.pos, w.step, pos + 1, m);
            int32_t g = 0;
            for (; g < m && pos[g + 3] < lastPos; g += 4) four(pos + g, j + g);  // centres only grow
            j += g;
            if (g < kAheadBlock) {
                w.pos = pos[g];
                break;
            }
            w.pos = next;
        }
    } else {
        for (; j + 4 <= outLen; j += 4) {
            // The four centres as the walk advances through them.
            WalkState next = w;
            alignas(32) double pos[4];
            for (int l = 0; l < 4; ++l) pos[l] = next.pos, advanceLerp(next);
            if (!(pos[3] < lastPos)) break;  // centres only grow: the rest to the walk
            w = next;
            four(pos, j);
        }
    }
    walkLerpOutputs(inLen, w, j, outLen, sink);
}
#endif

}  // namespace

#endif
