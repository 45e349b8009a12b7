// A fixture for check_macho_const_references.sh: two 32-byte constants,
// which the compiler keeps in __TEXT,__const and reaches by section
// differences, the second at an offset that darwinold would lose.
#include <immintrin.h>

extern "C" __attribute__((target("avx"))) void fixtureSplats(double *d) {
    _mm256_storeu_pd(d, _mm256_add_pd(_mm256_loadu_pd(d), _mm256_set1_pd(0.25)));
    _mm256_storeu_pd(d + 4, _mm256_mul_pd(_mm256_loadu_pd(d + 4), _mm256_set1_pd(3.0)));
}
