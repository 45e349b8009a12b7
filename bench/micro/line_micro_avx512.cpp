// The one-line microbenchmark's AVX-512 kernel (see line_micro.cpp).
#include "core/kernels.h"

#define BOXLERP_LANE_AVX512 1
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "line_micro_body.h"

double bestLineTimeAvx512(const double *x, double *b, int32_t inLen, int32_t outLen, bool column, int reps) {
    const double t = bestLineTime<Avx512Lane>(x, b, inLen, outLen, column, reps);
    _mm256_zeroupper();  // the caller's SSE code would otherwise run slower
    return t;
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif
