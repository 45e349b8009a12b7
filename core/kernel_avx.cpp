// The kernel, 4 doubles per register, for processors with AVX.
// The rest of the module keeps the baseline instruction set, so this file
// enables AVX for its own code only (GCC and Clang; another compiler
// builds it only when the whole file is compiled for AVX), and the
// entry point calls it only when the processor and the system support it.
// Headers shared with the baseline files are included first, so that none
// of their inline code is compiled for AVX.
#include "kernels.h"

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__i386__) || defined(__x86_64__))
#define BOXLERP_LANE_AVX 1
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx")
#endif
#elif defined(__AVX__)
#define BOXLERP_LANE_AVX 1
#endif

#if defined(BOXLERP_LANE_AVX)
#include "resize_kernel.h"

bool avxBuilt() { return true; }
void resizeAvx(const ResizeJob &job) { Kernel<AvxLane>::resize(job); }
#else
bool avxBuilt() { return false; }
void resizeAvx(const ResizeJob &job) { (void)job; }
#endif

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__i386__) || defined(__x86_64__))
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
