// Lane types for the resize kernel: one per instruction set, each a few
// operations on a register of kWidth doubles. The kernel (resize_kernel.h)
// is written once over them; every lane multiplies and adds with one
// rounding per operation and no fused multiply-add, so every lane type gives
// the scalar bits.
//
// Each type is defined only where its instruction set is enabled for the
// code being compiled: kernel_avx.cpp and kernel_avx512.cpp enable theirs
// (and define BOXLERP_LANE_AVX or BOXLERP_LANE_AVX512) before including this
// header; the rest of the module keeps the baseline.
#ifndef BOXLERP_LANES_H
#define BOXLERP_LANES_H

#include <stddef.h>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define BOXLERP_HAVE_SSE2 1
#include <emmintrin.h>
#endif
#if defined(__AVX__) || defined(BOXLERP_LANE_AVX) || defined(BOXLERP_LANE_AVX512)
#include <immintrin.h>
#endif
#if defined(__aarch64__) || defined(_M_ARM64)
#define BOXLERP_HAVE_NEON 1
#include <arm_neon.h>
#endif

#if defined(_MSC_VER) && !defined(__clang__)
#define BOXLERP_INLINE __forceinline
#else
#define BOXLERP_INLINE inline __attribute__((always_inline))
#endif

#if defined(BOXLERP_HAVE_SSE2)
// The cache line at p fetched ahead of the stores that will fill it: owned
// at once (prefetchw) where the kernel's instruction set includes it (the
// AVX-512 kernel enables it: every processor with AVX-512 has it),
// otherwise to be read (prefetcht0, part of SSE), which the first store
// then takes ownership of.
#if defined(__GNUC__) || defined(__clang__)
#define BOXLERP_PREFETCH_FOR_WRITE(p) __builtin_prefetch((p), 1, 3)
#else
#define BOXLERP_PREFETCH_FOR_WRITE(p) _mm_prefetch((const char *)(p), _MM_HINT_T0)
#endif
#endif

namespace {

struct ScalarLane {
    typedef double V;
    enum { kWidth = 1 };
    static BOXLERP_INLINE V load(const double *p) { return *p; }
    static BOXLERP_INLINE V loadu(const double *p) { return *p; }
    static BOXLERP_INLINE void store(double *p, V v) { *p = v; }
    static BOXLERP_INLINE void storeu(double *p, V v) { *p = v; }
    // The result's lines fetched ahead of the second pass's stores: on the
    // x86 lanes only (measured there), a hint that never changes a result.
    static BOXLERP_INLINE void prefetchForWrite(const double *) {}
    static BOXLERP_INLINE V splat(double x) { return x; }
    static BOXLERP_INLINE V zero() { return 0.0; }
    static BOXLERP_INLINE V add(V a, V b) { return a + b; }
    static BOXLERP_INLINE V mul(V a, V b) { return a * b; }
    static BOXLERP_INLINE void transpose(V *) {}
    static BOXLERP_INLINE void deinterleave(V a, V b, V *even, V *odd) { *even = a, *odd = b; }
    static BOXLERP_INLINE void interleave(V a, V b, V *lo, V *hi) { *lo = a, *hi = b; }
};

#if defined(BOXLERP_HAVE_SSE2)
struct Sse2Lane {
    typedef __m128d V;
    enum { kWidth = 2 };
    static BOXLERP_INLINE V load(const double *p) { return _mm_load_pd(p); }
    static BOXLERP_INLINE V loadu(const double *p) { return _mm_loadu_pd(p); }
    static BOXLERP_INLINE void store(double *p, V v) { _mm_store_pd(p, v); }
    static BOXLERP_INLINE void storeu(double *p, V v) { _mm_storeu_pd(p, v); }
    static BOXLERP_INLINE void prefetchForWrite(const double *p) { BOXLERP_PREFETCH_FOR_WRITE(p); }
    static BOXLERP_INLINE V splat(double x) { return _mm_set1_pd(x); }
    static BOXLERP_INLINE V zero() { return _mm_setzero_pd(); }
    static BOXLERP_INLINE V add(V a, V b) { return _mm_add_pd(a, b); }
    static BOXLERP_INLINE V mul(V a, V b) { return _mm_mul_pd(a, b); }
    static BOXLERP_INLINE void transpose(V *r) {
        const V a = r[0], b = r[1];
        r[0] = _mm_unpacklo_pd(a, b);
        r[1] = _mm_unpackhi_pd(a, b);
    }
    // The even and the odd elements of the run a, b.
    static BOXLERP_INLINE void deinterleave(V a, V b, V *even, V *odd) {
        *even = _mm_unpacklo_pd(a, b);
        *odd = _mm_unpackhi_pd(a, b);
    }
    // The run a0 b0 a1 b1 ...: its first register in lo, its second in hi.
    static BOXLERP_INLINE void interleave(V a, V b, V *lo, V *hi) {
        *lo = _mm_unpacklo_pd(a, b);
        *hi = _mm_unpackhi_pd(a, b);
    }
};
#endif

#if defined(__AVX__) || defined(BOXLERP_LANE_AVX)
struct AvxLane {
    typedef __m256d V;
    enum { kWidth = 4 };
    static BOXLERP_INLINE V load(const double *p) { return _mm256_load_pd(p); }
    static BOXLERP_INLINE V loadu(const double *p) { return _mm256_loadu_pd(p); }
    static BOXLERP_INLINE void store(double *p, V v) { _mm256_store_pd(p, v); }
    static BOXLERP_INLINE void storeu(double *p, V v) { _mm256_storeu_pd(p, v); }
    static BOXLERP_INLINE void prefetchForWrite(const double *p) { BOXLERP_PREFETCH_FOR_WRITE(p); }
    static BOXLERP_INLINE V splat(double x) { return _mm256_set1_pd(x); }
    static BOXLERP_INLINE V zero() { return _mm256_setzero_pd(); }
    static BOXLERP_INLINE V add(V a, V b) { return _mm256_add_pd(a, b); }
    static BOXLERP_INLINE V mul(V a, V b) { return _mm256_mul_pd(a, b); }
    static BOXLERP_INLINE void transpose(V *r) {
        const V lo01 = _mm256_unpacklo_pd(r[0], r[1]), hi01 = _mm256_unpackhi_pd(r[0], r[1]);
        const V lo23 = _mm256_unpacklo_pd(r[2], r[3]), hi23 = _mm256_unpackhi_pd(r[2], r[3]);
        r[0] = _mm256_permute2f128_pd(lo01, lo23, 0x20);
        r[1] = _mm256_permute2f128_pd(hi01, hi23, 0x20);
        r[2] = _mm256_permute2f128_pd(lo01, lo23, 0x31);
        r[3] = _mm256_permute2f128_pd(hi01, hi23, 0x31);
    }
    static BOXLERP_INLINE void deinterleave(V a, V b, V *even, V *odd) {
        const V lo = _mm256_permute2f128_pd(a, b, 0x20), hi = _mm256_permute2f128_pd(a, b, 0x31);
        *even = _mm256_unpacklo_pd(lo, hi);
        *odd = _mm256_unpackhi_pd(lo, hi);
    }
    static BOXLERP_INLINE void interleave(V a, V b, V *lo, V *hi) {
        const V l = _mm256_unpacklo_pd(a, b), h = _mm256_unpackhi_pd(a, b);  // a0 b0 a2 b2, a1 b1 a3 b3
        *lo = _mm256_permute2f128_pd(l, h, 0x20);
        *hi = _mm256_permute2f128_pd(l, h, 0x31);
    }
};
#endif

#if defined(__AVX512F__) || defined(BOXLERP_LANE_AVX512)
// Eight lane indices, one per byte of bytes (lane 0 in the lowest). In
// 32-bit code they are made at run time from the eight bytes, not loaded as
// a 64-byte constant: the only linker that writes 32-bit Intel Mac bundles
// (lld's darwinold) resolves every reference into a section of such
// constants to the section's first one (see splatAtRunTime in
// one_line_avx.h). The 16-byte literal it links correctly; the empty asm
// keeps the compiler from folding the widening back into a constant.
static BOXLERP_INLINE __m512i laneIndices(unsigned long long bytes) {
#if defined(__i386__) && (defined(__GNUC__) || defined(__clang__))
    __m128i b = _mm_set_epi64x(0, (long long)bytes);
    __asm__("" : "+x"(b));
    return _mm512_cvtepu8_epi64(b);
#else
    return _mm512_set_epi64((long long)(bytes >> 56), (long long)(bytes >> 48 & 0xff),
                            (long long)(bytes >> 40 & 0xff), (long long)(bytes >> 32 & 0xff),
                            (long long)(bytes >> 24 & 0xff), (long long)(bytes >> 16 & 0xff),
                            (long long)(bytes >> 8 & 0xff), (long long)(bytes & 0xff));
#endif
}

struct Avx512Lane {
    typedef __m512d V;
    enum { kWidth = 8 };
    static BOXLERP_INLINE V load(const double *p) { return _mm512_load_pd(p); }
    static BOXLERP_INLINE V loadu(const double *p) { return _mm512_loadu_pd(p); }
    static BOXLERP_INLINE void store(double *p, V v) { _mm512_store_pd(p, v); }
    static BOXLERP_INLINE void storeu(double *p, V v) { _mm512_storeu_pd(p, v); }
    static BOXLERP_INLINE void prefetchForWrite(const double *p) { BOXLERP_PREFETCH_FOR_WRITE(p); }
    static BOXLERP_INLINE V splat(double x) { return _mm512_set1_pd(x); }
    static BOXLERP_INLINE V zero() { return _mm512_setzero_pd(); }
    static BOXLERP_INLINE V add(V a, V b) { return _mm512_add_pd(a, b); }
    static BOXLERP_INLINE V mul(V a, V b) { return _mm512_mul_pd(a, b); }
    // 8x8: pairs, then 2x2 squares of pairs, then the two halves.
    static BOXLERP_INLINE void transpose(V *r) {
        V t[8], u[8];
        for (int i = 0; i < 8; i += 2) {
            t[i] = _mm512_unpacklo_pd(r[i], r[i + 1]);
            t[i + 1] = _mm512_unpackhi_pd(r[i], r[i + 1]);
        }
        // Lanes 128 bits wide: (a0 a1 b0 b1) from the 128-bit lanes 0, 2 of x and 0, 2 of y.
        for (int i = 0; i < 8; i += 4) {
            u[i] = _mm512_shuffle_f64x2(t[i], t[i + 2], 0x88);
            u[i + 1] = _mm512_shuffle_f64x2(t[i + 1], t[i + 3], 0x88);
            u[i + 2] = _mm512_shuffle_f64x2(t[i], t[i + 2], 0xDD);
            u[i + 3] = _mm512_shuffle_f64x2(t[i + 1], t[i + 3], 0xDD);
        }
        for (int i = 0; i < 4; ++i) {
            r[i] = _mm512_shuffle_f64x2(u[i], u[i + 4], 0x88);
            r[i + 4] = _mm512_shuffle_f64x2(u[i], u[i + 4], 0xDD);
        }
    }
    static BOXLERP_INLINE void deinterleave(V a, V b, V *even, V *odd) {
        *even = _mm512_permutex2var_pd(a, laneIndices(0x0e0c0a0806040200ull), b);
        *odd = _mm512_permutex2var_pd(a, laneIndices(0x0f0d0b0907050301ull), b);
    }
    static BOXLERP_INLINE void interleave(V a, V b, V *lo, V *hi) {
        *lo = _mm512_permutex2var_pd(a, laneIndices(0x0b030a0209010800ull), b);
        *hi = _mm512_permutex2var_pd(a, laneIndices(0x0f070e060d050c04ull), b);
    }
};
#endif

#if defined(BOXLERP_HAVE_NEON)
struct NeonLane {
    typedef float64x2_t V;
    enum { kWidth = 2 };
    static BOXLERP_INLINE V load(const double *p) { return vld1q_f64(p); }
    static BOXLERP_INLINE V loadu(const double *p) { return vld1q_f64(p); }
    static BOXLERP_INLINE void store(double *p, V v) { vst1q_f64(p, v); }
    static BOXLERP_INLINE void storeu(double *p, V v) { vst1q_f64(p, v); }
    static BOXLERP_INLINE void prefetchForWrite(const double *) {}
    static BOXLERP_INLINE V splat(double x) { return vdupq_n_f64(x); }
    static BOXLERP_INLINE V zero() { return vdupq_n_f64(0.0); }
    static BOXLERP_INLINE V add(V a, V b) { return vaddq_f64(a, b); }
    // vmulq, not vfmaq: every product is rounded before it is added.
    static BOXLERP_INLINE V mul(V a, V b) { return vmulq_f64(a, b); }
    static BOXLERP_INLINE void transpose(V *r) {
        const V a = r[0], b = r[1];
        r[0] = vzip1q_f64(a, b);
        r[1] = vzip2q_f64(a, b);
    }
    static BOXLERP_INLINE void deinterleave(V a, V b, V *even, V *odd) {
        *even = vuzp1q_f64(a, b);
        *odd = vuzp2q_f64(a, b);
    }
    static BOXLERP_INLINE void interleave(V a, V b, V *lo, V *hi) {
        *lo = vzip1q_f64(a, b);
        *hi = vzip2q_f64(a, b);
    }
};
#endif

// The two operations of the straightforward passes, in their order:
// enlarging forms x0*w0 + x1*w1 (both products, so that a zero weight
// cannot hide a non-finite neighbour); an area sum adds w*x onto what it
// holds, record by record.
template <class L>
BOXLERP_INLINE typename L::V lerp(typename L::V x0, typename L::V w0, typename L::V x1, typename L::V w1) {
    return L::add(L::mul(x0, w0), L::mul(x1, w1));
}
template <class L>
BOXLERP_INLINE typename L::V accumulate(typename L::V acc, typename L::V w, typename L::V x) {
    return L::add(L::mul(w, x), acc);
}

// An area output of two pieces of one weight (a shrink by two): +0, then
// w * x0 added, then w * x1, the order the straightforward pass sums them.
template <class L>
BOXLERP_INLINE typename L::V twoPieceSum(typename L::V w, typename L::V x0, typename L::V x1) {
    return accumulate<L>(accumulate<L>(L::zero(), w, x0), w, x1);
}

// Pairs of neighbouring samples split for sums made lane by lane, then put
// in order (pairOrder) once the sums are made: the two halves of each pair
// go to the same lane of *first and *second. Everywhere but on AVX-512 the
// even and the odd elements, already in order.
template <class L>
BOXLERP_INLINE void pairSplit(typename L::V a, typename L::V b, typename L::V *first, typename L::V *second) {
    L::deinterleave(a, b, first, second);
}
template <class L>
BOXLERP_INLINE typename L::V pairOrder(typename L::V v) {
    return v;
}

#if defined(__AVX512F__) || defined(BOXLERP_LANE_AVX512)
// On AVX-512 in-lane: lane 2i of *first is element 2i of a and lane 2i + 1
// element 2i of b (*second likewise, from 2i + 1), so the sums hold pairs
// 0 4 1 5 2 6 3 7, which one single-source permute puts in order: one
// cross-lane operation per eight sums instead of two two-source ones, which
// issue at half the rate of the in-lane ones on some processors.
template <>
BOXLERP_INLINE void pairSplit<Avx512Lane>(__m512d a, __m512d b, __m512d *first, __m512d *second) {
    *first = _mm512_unpacklo_pd(a, b);
    *second = _mm512_unpackhi_pd(a, b);
}
template <>
BOXLERP_INLINE __m512d pairOrder<Avx512Lane>(__m512d v) {
    return _mm512_permutexvar_pd(laneIndices(0x0705030106040200ull), v);
}
#endif

}  // namespace

#endif
