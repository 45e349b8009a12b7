// The block of eight lines four to a register, for processors with AVX. The
// rest of the module is built for SSE2 only, so these functions carry their
// own target and are chosen at run time (only where the compiler and the
// platform make that safe: 64-bit Linux with GCC or Clang). Each lane does
// the very multiply and add of the SSE2 and scalar forms, in the same order:
// AVX has no fused multiply-add, so the bits are the same.
#include "pass_kernel_avx.h"

#if BOXLERP_AVX_PATH

#include <cpuid.h>
#include <immintrin.h>

#define AVX_FN __attribute__((target("avx")))

bool avxUsable() {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    if (!(c & bit_AVX) || !(c & bit_OSXSAVE)) return false;
    // The system must save the wide registers on a switch (XCR0 bits 1, 2).
    unsigned lo, hi;
    __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    return (lo & 6u) == 6u;
}

namespace {

const int32_t kBlock = 8;

// Samples i..i+3 of four lines into four tile rows of the lanes j..j+3.
AVX_FN inline void transpose4(const double *p0, const double *p1, const double *p2, const double *p3, double *t) {
    const __m256d r0 = _mm256_loadu_pd(p0), r1 = _mm256_loadu_pd(p1);
    const __m256d r2 = _mm256_loadu_pd(p2), r3 = _mm256_loadu_pd(p3);
    const __m256d lo01 = _mm256_unpacklo_pd(r0, r1), hi01 = _mm256_unpackhi_pd(r0, r1);
    const __m256d lo23 = _mm256_unpacklo_pd(r2, r3), hi23 = _mm256_unpackhi_pd(r2, r3);
    _mm256_store_pd(t + 0 * kBlock, _mm256_permute2f128_pd(lo01, lo23, 0x20));
    _mm256_store_pd(t + 1 * kBlock, _mm256_permute2f128_pd(hi01, hi23, 0x20));
    _mm256_store_pd(t + 2 * kBlock, _mm256_permute2f128_pd(lo01, lo23, 0x31));
    _mm256_store_pd(t + 3 * kBlock, _mm256_permute2f128_pd(hi01, hi23, 0x31));
}

// Eight lanes to their places: one run (transposed result) or eight columns.
AVX_FN inline void storeLanes(double *d, ptrdiff_t ls, __m256d a, __m256d b) {
    if (ls == 1) {
        _mm256_storeu_pd(d, a);
        _mm256_storeu_pd(d + 4, b);
        return;
    }
    const __m128d a0 = _mm256_castpd256_pd128(a), a1 = _mm256_extractf128_pd(a, 1);
    const __m128d b0 = _mm256_castpd256_pd128(b), b1 = _mm256_extractf128_pd(b, 1);
    _mm_store_sd(d, a0), _mm_storeh_pd(d + ls, a0);
    _mm_store_sd(d + 2 * ls, a1), _mm_storeh_pd(d + 3 * ls, a1);
    _mm_store_sd(d + 4 * ls, b0), _mm_storeh_pd(d + 5 * ls, b0);
    _mm_store_sd(d + 6 * ls, b1), _mm_storeh_pd(d + 7 * ls, b1);
}

// The area sum of output k for the eight lanes, from the records at *next on
// (it moves past them), starting from +0 or from the sum d holds.
AVX_FN inline void sumOutput(const InterpInfo *records, const RecordRun &w, bool dstIsZero, int32_t k, const double *d,
                             ptrdiff_t ls, const double *tile, int32_t *next, __m256d *lanes0, __m256d *lanes4) {
    __m256d a, b;
    if (dstIsZero && !(k == w.kFirst && w.continued)) {
        a = b = _mm256_setzero_pd();
    } else {
        a = _mm256_set_pd(d[3 * ls], d[2 * ls], d[ls], d[0]);
        b = _mm256_set_pd(d[7 * ls], d[6 * ls], d[5 * ls], d[4 * ls]);
    }
    int32_t i = *next;
    for (; i < w.end && records[i].outIndex == k; ++i) {
        const InterpInfo &r = records[i];
        const __m256d wt = _mm256_set1_pd(r.weight0);
        const double *x = tile + (r.inIndex0 - w.lo) * kBlock;
        a = _mm256_add_pd(_mm256_mul_pd(wt, _mm256_load_pd(x)), a);
        b = _mm256_add_pd(_mm256_mul_pd(wt, _mm256_load_pd(x + 4)), b);
    }
    *next = i;
    *lanes0 = a;
    *lanes4 = b;
}

// Four lanes of four neighbouring outputs: lane j's four go to d + j * ls
// as one run.
AVX_FN inline void storeTransposed(double *d, ptrdiff_t ls, __m256d o0, __m256d o1, __m256d o2, __m256d o3) {
    const __m256d lo01 = _mm256_unpacklo_pd(o0, o1), hi01 = _mm256_unpackhi_pd(o0, o1);
    const __m256d lo23 = _mm256_unpacklo_pd(o2, o3), hi23 = _mm256_unpackhi_pd(o2, o3);
    _mm256_storeu_pd(d, _mm256_permute2f128_pd(lo01, lo23, 0x20));
    _mm256_storeu_pd(d + ls, _mm256_permute2f128_pd(hi01, hi23, 0x20));
    _mm256_storeu_pd(d + 2 * ls, _mm256_permute2f128_pd(lo01, lo23, 0x31));
    _mm256_storeu_pd(d + 3 * ls, _mm256_permute2f128_pd(hi01, hi23, 0x31));
}

}  // namespace

AVX_FN void transposeBlockAvx(const double *src, ptrdiff_t stride, int32_t n, double *tile) {
    const double *l0 = src, *l1 = l0 + stride, *l2 = l1 + stride, *l3 = l2 + stride;
    const double *l4 = l3 + stride, *l5 = l4 + stride, *l6 = l5 + stride, *l7 = l6 + stride;
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        transpose4(l0 + i, l1 + i, l2 + i, l3 + i, tile + i * kBlock);
        transpose4(l4 + i, l5 + i, l6 + i, l7 + i, tile + i * kBlock + 4);
    }
    for (; i < n; ++i) {
        double *t = tile + i * kBlock;
        t[0] = l0[i], t[1] = l1[i], t[2] = l2[i], t[3] = l3[i];
        t[4] = l4[i], t[5] = l5[i], t[6] = l6[i], t[7] = l7[i];
    }
}

AVX_FN void windowBlockAvx(const InterpInfo *records, const RecordRun &w, bool enlarging, bool dstIsZero,
                           int32_t kBegin, const LineSet &s, int32_t l, const double *tile) {
    const ptrdiff_t ls = s.dstLineStride;
    double *base = s.dst + l * ls;
    if (enlarging) {
        for (int32_t i = w.first; i < w.end; ++i) {
            const InterpInfo &r = records[i];
            const __m256d w0 = _mm256_set1_pd(r.weight0), w1 = _mm256_set1_pd(r.weight1);
            const double *x0 = tile + (r.inIndex0 - w.lo) * kBlock;
            const double *x1 = tile + (r.inIndex1 - w.lo) * kBlock;
            const __m256d a = _mm256_add_pd(_mm256_mul_pd(_mm256_load_pd(x0), w0), _mm256_mul_pd(_mm256_load_pd(x1), w1));
            const __m256d b =
                _mm256_add_pd(_mm256_mul_pd(_mm256_load_pd(x0 + 4), w0), _mm256_mul_pd(_mm256_load_pd(x1 + 4), w1));
            storeLanes(base + (r.outIndex - kBegin) * s.dstStride, ls, a, b);
        }
        return;
    }
    int32_t i = w.first;
    int32_t k = w.kFirst;
    if (s.dstStride == 1 && ls != 1) {
        // Four neighbouring outputs of each line are neighbours in its
        // column: they are transposed back in registers and stored as one.
        for (; k + 4 <= w.kEnd; k += 4) {
            double *d = base + (k - kBegin);
            __m256d a0, b0, a1, b1, a2, b2, a3, b3;
            sumOutput(records, w, dstIsZero, k, d, ls, tile, &i, &a0, &b0);
            sumOutput(records, w, dstIsZero, k + 1, d + 1, ls, tile, &i, &a1, &b1);
            sumOutput(records, w, dstIsZero, k + 2, d + 2, ls, tile, &i, &a2, &b2);
            sumOutput(records, w, dstIsZero, k + 3, d + 3, ls, tile, &i, &a3, &b3);
            storeTransposed(d, ls, a0, a1, a2, a3);
            storeTransposed(d + 4 * ls, ls, b0, b1, b2, b3);
        }
    }
    for (; k < w.kEnd; ++k) {
        double *d = base + (k - kBegin) * s.dstStride;
        __m256d a, b;
        sumOutput(records, w, dstIsZero, k, d, ls, tile, &i, &a, &b);
        storeLanes(d, ls, a, b);
    }
}

#else

bool avxUsable() { return false; }

#endif
