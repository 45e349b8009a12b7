// A row or a column shrunk as one line, eight outputs side by side in
// AVX-512 registers: the form one_line.h takes first where the kernel has
// AVX-512 and the step is short enough for its windows. Held to the walk's
// bits like the four-lane forms of one_line_avx.h (the ends go to the walk
// itself). Part of the kernel: internal linkage, compiled after the
// kernel's instruction set has been enabled; defines
// BOXLERP_HAVE_ONE_LINE_AVX512 where it has this form.
#ifndef BOXLERP_ONE_LINE_AVX512_H
#define BOXLERP_ONE_LINE_AVX512_H

#include <stdint.h>

#include "lanes.h"
#include "one_line_avx.h"
#include "table_walk.h"

namespace {

#if defined(BOXLERP_LANE_AVX512)
#define BOXLERP_HAVE_ONE_LINE_AVX512 1

// Sample i[l] of lane l's window: w0, w1 for lanes 0-3 and, with kHalves,
// v0, v1 for lanes 4-7.
template <bool kHalves>
static BOXLERP_INLINE __m512d pickSlot(__m512d w0, __m512d w1, __m512d v0, __m512d v1, __m512i i) {
    const __m512d p = _mm512_permutex2var_pd(w0, i, w1);
    return kHalves ? _mm512_mask_blend_pd(0xF0, p, _mm512_permutex2var_pd(v0, i, v1)) : p;
}

// A shrink of one row or one column, eight outputs side by side, for steps
// of at most S whole pieces an output. The positions are the walk's own,
// made a block ahead of the sums by walkAhead (eachGroupAhead), the same
// doubles as the additions one by one without waiting on each other. The
// four-lane form (one_line_avx.h) ran at about three times the chain of
// those additions, from putting positions side by side and a transpose per
// group. Here each lane's slots are those of the four-lane form (slot t
// holds sample b0 - 1 + t, the last partial piece sample b1), taken by a
// permute per slot from a window of 16 samples loaded whole: with
// kHalves, lanes 0-3 from the sample before lane 0's footprint on and
// lanes 4-7 from the sample before lane 4's (four footprints fit the
// window, footprintsFitWindow); without, all eight from lane 0's (eight
// fit). A slot that is no piece of its output is left out of its lane's
// sum by a masked addition, so each lane's sum takes exactly its pieces'
// terms in the walk's order (+0, then each product added), and a masked
// slot may name any sample of the window. The groups taken this way are
// those whose windows lie in the line (their last footprint ends 16
// samples before the line's end or sooner); output 0 and the rest go to
// the general walk, from the positions the groups reached. The unit table
// is the one weight 1; the caller checks it.
template <int S, bool kHalves>
struct EightSums {
    const double *x;
    double *b;
    __m512d vRatio, vMinPiece, vIndexBias;
    __m512d slotBelow[S + 1];  // whole slot t is a piece where n > t - 0.5
    BOXLERP_INLINE void operator()(const double *at, int32_t k) const {
        // Made by laneIndices (lanes.h): in 32-bit code, the sums of index
        // constants the compiler would fold from them are ones the 32-bit
        // Mac linker misplaces.
        const __m512i one = laneIndices(0x0101010101010101ull);
        // The lane whose slot 0 starts each lane's window.
        const __m512i toFirst = kHalves ? laneIndices(0x0404040400000000ull) : _mm512_setzero_si512();
        const __m512d from = _mm512_load_pd(at), to = _mm512_loadu_pd(at + 1);
        // 2^52 + b0 and 2^52 + b1, rounded up and down: exact, and their low
        // bits are the samples' indices.
        const __m512d first = _mm512_add_round_pd(from, vIndexBias, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
        const __m512d last = _mm512_add_round_pd(to, vIndexBias, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
        const __m512d b0 = _mm512_sub_pd(first, vIndexBias), b1 = _mm512_sub_pd(last, vIndexBias);
        const __m512d d = _mm512_sub_pd(b0, from), e = _mm512_sub_pd(to, b1), n = _mm512_sub_pd(b1, b0);
        const __m512i firstBits = _mm512_castpd_si512(first);
        const __m512i base = _mm512_permutexvar_epi64(toFirst, firstBits);
        const int32_t lo = _mm_cvtsi128_si32(_mm512_castsi512_si128(firstBits)) - 1;
        const __m512d w0 = _mm512_loadu_pd(x + lo), w1 = _mm512_loadu_pd(x + lo + 8);
        __m512d v0 = w0, v1 = w1;
        if (kHalves) {
            const int32_t hi = _mm_cvtsi128_si32(_mm512_extracti32x4_epi32(firstBits, 2)) - 1;
            v0 = _mm512_loadu_pd(x + hi), v1 = _mm512_loadu_pd(x + hi + 8);
        }
        // Slot 0's index in each lane's window; the permutes read its low four bits.
        __m512i idx = _mm512_sub_epi64(firstBits, base);
        const __m512i tailIdx = _mm512_add_epi64(_mm512_sub_epi64(_mm512_castpd_si512(last), base), one);
        __m512d acc = _mm512_setzero_pd();
        acc = _mm512_mask_add_pd(acc, _mm512_cmp_pd_mask(d, vMinPiece, _CMP_GT_OQ),
                                 _mm512_mul_pd(_mm512_mul_pd(d, vRatio), pickSlot<kHalves>(w0, w1, v0, v1, idx)), acc);
        for (int t = 1; t <= S; ++t) {
            idx = _mm512_add_epi64(idx, one);
            acc = _mm512_mask_add_pd(acc, _mm512_cmp_pd_mask(n, slotBelow[t], _CMP_GT_OQ),
                                     _mm512_mul_pd(vRatio, pickSlot<kHalves>(w0, w1, v0, v1, idx)), acc);
        }
        acc = _mm512_mask_add_pd(acc, _mm512_cmp_pd_mask(e, vMinPiece, _CMP_GT_OQ),
                                 _mm512_mul_pd(_mm512_mul_pd(e, vRatio), pickSlot<kHalves>(w0, w1, v0, v1, tailIdx)),
                                 acc);
        _mm512_storeu_pd(b + k, acc);
    }
};

template <int S, bool kHalves, class Sink>
void oneLineAreaAvx512(Sink &sink, int32_t inLen, int32_t outLen) {
    EightSums<S, kHalves> sums;
    sums.vRatio = _mm512_set1_pd(walkRatio(inLen, outLen));
    sums.vMinPiece = _mm512_set1_pd(kMinPiece);
    sums.vIndexBias = _mm512_set1_pd(0x1p52);
    for (int t = 1; t <= S; ++t) sums.slotBelow[t] = _mm512_set1_pd((double)t - 0.5);
    // Each window, of 16 samples from one that starts below the group's
    // last footprint, lies in the line while that footprint ends at or
    // below this.
    areaThroughGroups<8>(sink, inLen, outLen, (double)inLen - 16.0, sums);
}

// A shrink by a whole step of M = 3 or 4 samples (x1/3, x0.25), eight
// outputs side by side. Output k is samples M * k to M * k + M - 1 exactly,
// each of the one weight, summed from +0 in that order as the walk's
// shortcut gives them (walkAreaWholeOutputs): no position is added and no
// piece is partial, so every lane takes the same M slots, unmasked. Lanes
// 0-3 take theirs by a permute from the 16 samples from output k's first
// on, lanes 4-7 from the 16 from output k + 4's (four footprints of at
// most 4 fill one window). The general forms take this step as any other,
// with a first and a last partial piece that never are one, and (at M = 4)
// a transpose of eight loads per group. The groups whose windows lie in
// the line are taken this way, the rest by the walk's shortcut; the unit
// table is the one weight 1, as for the other forms.
template <int M>
struct EightWholeSums {
    const double *x;
    double *b;
    __m512d vRatio;
    BOXLERP_INLINE void operator()(int32_t k) const {
        const double *const at = x + (ptrdiff_t)M * k;
        const __m512d w0 = _mm512_loadu_pd(at), w1 = _mm512_loadu_pd(at + 8);
        const __m512d v0 = _mm512_loadu_pd(at + 4 * M), v1 = _mm512_loadu_pd(at + 4 * M + 8);
        // Lanes 0-3 and 4-7 read samples 0, M, 2M and 3M of their window;
        // made by laneIndices, as in EightSums.
        const unsigned long long half = (unsigned long long)M << 8 | (unsigned long long)(2 * M) << 16 |
                                        (unsigned long long)(3 * M) << 24;
        __m512i idx = laneIndices(half | half << 32);
        const __m512i one = laneIndices(0x0101010101010101ull);
        __m512d acc = _mm512_setzero_pd();
        for (int t = 0; t < M; ++t, idx = _mm512_add_epi64(idx, one))
            acc = _mm512_add_pd(_mm512_mul_pd(vRatio, pickSlot<true>(w0, w1, v0, v1, idx)), acc);
        _mm512_storeu_pd(b + k, acc);
    }
};

template <int M, class Sink>
void oneLineAreaAvx512Whole(Sink &sink, int32_t inLen, int32_t outLen) {
    const WalkState w = walkStart(inLen, outLen, false);
    EightWholeSums<M> sums;
    sums.x = sink.x;
    sums.b = sink.b;
    sums.vRatio = _mm512_set1_pd(w.ratio);
    // Group k reads samples M * k to M * (k + 4) + 15.
    int32_t k = 0;
    for (; k + 8 <= outLen && (int64_t)M * (k + 4) + 16 <= inLen; k += 8) sums(k);
    sink.k = k;
    sink.acc = 0.0;
    walkAreaWholeOutputs(inLen, w, k, outLen, sink);
}

// The sums of eight outputs side by side for longer steps, whose
// footprints do not fit the windows: as the four-lane form makes them,
// lane l loading 8 * NB samples from the one before its footprint on and a
// transpose (8 by 8, NB times) making slot t of every lane. The last
// partial piece is one of the slots too (sample b1 is slot n + 1), so it
// takes no loads of its own: slot t adds its sample with the whole pieces'
// weight where t <= n, with the last partial piece's where t = n + 1 and
// that piece is longer than kMinPiece, and is left out of the sum
// elsewhere. So an output's whole pieces and its last partial one must lie
// within the slots: n + 1 < 8 * NB, which maxWholePieces bounds.
template <int NB>
struct EightWideSums {
    const double *x;
    double *b;
    __m512d vRatio, vMinPiece;
    __m512d slotBelow[8 * NB];  // t - 0.5: whole slot t is a piece where n > t - 0.5
    __m512d slotAfter[8 * NB];  // t - 1: slot t holds sample b1 where n = t - 1
    BOXLERP_INLINE void operator()(const double *at, int32_t k) const {
        const __m512d from = _mm512_load_pd(at), to = _mm512_loadu_pd(at + 1);
        const __m512d b0 = _mm512_roundscale_pd(from, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
        const __m512d b1 = _mm512_roundscale_pd(to, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
        const __m512d d = _mm512_sub_pd(b0, from), e = _mm512_sub_pd(to, b1), n = _mm512_sub_pd(b1, b0);
        alignas(32) int32_t first[8];
        _mm256_store_si256((__m256i *)first, _mm512_cvttpd_epi32(b0));
        __m512d slot[8 * NB];
        for (int q = 0; q < NB; ++q) {
            for (int l = 0; l < 8; ++l) slot[8 * q + l] = _mm512_loadu_pd(x + first[l] - 1 + 8 * q);
            Avx512Lane::transpose(slot + 8 * q);
        }
        const __mmask8 hasLast = _mm512_cmp_pd_mask(e, vMinPiece, _CMP_GT_OQ);
        const __m512d lastWeight = _mm512_mul_pd(e, vRatio);
        __m512d acc = _mm512_setzero_pd();
        acc = _mm512_mask_add_pd(acc, _mm512_cmp_pd_mask(d, vMinPiece, _CMP_GT_OQ),
                                 _mm512_mul_pd(_mm512_mul_pd(d, vRatio), slot[0]), acc);
        for (int t = 1; t < 8 * NB; ++t) {
            const __mmask8 whole = _mm512_cmp_pd_mask(n, slotBelow[t], _CMP_GT_OQ);
            const __mmask8 isLast = hasLast & _mm512_cmp_pd_mask(n, slotAfter[t], _CMP_EQ_OQ);
            const __m512d weight = _mm512_mask_blend_pd(isLast, vRatio, lastWeight);
            acc = _mm512_mask_add_pd(acc, whole | isLast, _mm512_mul_pd(weight, slot[t]), acc);
        }
        _mm512_storeu_pd(b + k, acc);
    }
};

template <int NB, class Sink>
void oneLineAreaAvx512Wide(Sink &sink, int32_t inLen, int32_t outLen) {
    EightWideSums<NB> sums;
    sums.vRatio = _mm512_set1_pd(walkRatio(inLen, outLen));
    sums.vMinPiece = _mm512_set1_pd(kMinPiece);
    for (int t = 1; t < 8 * NB; ++t) {
        sums.slotBelow[t] = _mm512_set1_pd((double)t - 0.5);
        sums.slotAfter[t] = _mm512_set1_pd((double)t - 1.0);
    }
    // Lane 7 starts below the group's last end and loads up to sample
    // b0 + 8 * NB - 2 <= start + 8 * NB - 1.
    areaThroughGroups<8>(sink, inLen, outLen, (double)inLen - 8.0 * NB, sums);
}
#endif

}  // namespace

#endif
