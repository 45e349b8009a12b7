// The kernel, 8 doubles per register, for processors with AVX-512.
// The rest of the module keeps the baseline instruction set, so this file
// enables AVX-512 for its own code only (GCC and Clang; another compiler
// builds it only when the whole file is compiled for AVX-512), and the
// entry point calls it only when the processor and the system support it.
// It also enables prefetchw (the second pass fetches the result's lines
// for writing), which every processor with AVX-512 has: Intel's from
// before their AVX-512, AMD's from long before.
// Headers shared with the baseline files are included first, so that none
// of their inline code is compiled for AVX-512.
#include "kernels.h"

// 32-bit x86 too: with its eight vector registers AVX-512 measured slower
// than AVX on Intel and through the tile, but faster on full-width units in
// the passes that hold few registers (kernel_choice.cpp chooses by the
// work). Its constants are made at run time there (lanes.h).
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__i386__) || defined(__x86_64__))
#define BOXLERP_LANE_AVX512 1
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,prfchw"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,prfchw")
// GCC's own AVX-512 headers start some results from a deliberately
// undefined register, which its flow analysis then reports.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#elif defined(__AVX512F__) && (defined(_M_X64) || defined(__x86_64__))
#define BOXLERP_LANE_AVX512 1
#endif

#if defined(BOXLERP_LANE_AVX512)
#include "resize_kernel.h"

bool avx512Built() { return true; }
void resizeAvx512(const ResizeJob &job) { Kernel<Avx512Lane>::resize(job); }
bool avx512Groups(const Taps &rows) { return GroupPass<Avx512Lane>::fits(rows); }
int64_t avx512GroupBytes(const ResizeJob &job) {
    typedef GroupPass<Avx512Lane> G;
    const int64_t blocks = (job.outRows + job.rowBlock - 1) / job.rowBlock;
    return blocks * G::perBlock(job) * (int64_t)sizeof(G::Group) + 64;
}
#else
bool avx512Built() { return false; }
void resizeAvx512(const ResizeJob &job) { (void)job; }
bool avx512Groups(const Taps &rows) {
    (void)rows;
    return false;
}
int64_t avx512GroupBytes(const ResizeJob &job) {
    (void)job;
    return 0;
}
#endif

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__i386__) || defined(__x86_64__))
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif
#endif
