// The AVX form of the block kernel, chosen at run time where it is built.
#ifndef BOXLERP_PASS_KERNEL_AVX_H
#define BOXLERP_PASS_KERNEL_AVX_H

#include "pass_kernel.h"

// Only 64-bit Linux builds (native and Octave) carry the wide path; every
// other build keeps to SSE2 and the scalar form.
#if defined(__x86_64__) && defined(__linux__) && (defined(__GNUC__) || defined(__clang__))
#define BOXLERP_AVX_PATH 1
#else
#define BOXLERP_AVX_PATH 0
#endif

// True when the processor and the system support AVX. Asks the processor
// each time (no state is kept), so callers ask once per pass.
bool avxUsable();

// Asking the processor can take tens of microseconds under a hypervisor, so
// a pass asks only when it makes this many outputs or more.
static inline bool wideFor(int64_t outputs) { return outputs >= 65536 && avxUsable(); }

#if BOXLERP_AVX_PATH
// As the SSE2 forms in pass_kernel.cpp, for a full block of eight lines.
void transposeBlockAvx(const double *src, ptrdiff_t stride, int32_t n, double *tile);
void windowBlockAvx(const InterpInfo *records, const RecordRun &w, bool enlarging, bool dstIsZero, int32_t kBegin,
                    const LineSet &s, int32_t l, const double *tile);
#endif

#endif
