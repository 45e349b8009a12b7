// Test seam: the schedule's choices made from outside, for the tests and the
// benchmark: one kernel, one strip width, one row block, one first pass.
// The bits are the same whatever they are. Of the module's sources only the schedule
// (schedule.cpp), which defines these, includes this header; the
// gateway calls resizePlanes (boxlerp_core.h).
#ifndef BOXLERP_SCHEDULE_FOR_TESTS_H
#define BOXLERP_SCHEDULE_FOR_TESTS_H

#include <stdint.h>

#include "kernels.h"

// Any instruction set, the widest the processor and the system support.
const Isa kIsaBest = (Isa)-1;

// The kernel's name, as the benchmark's --kernel option takes it.
inline const char *kernelName(Isa isa) {
    switch (isa) {
    case kIsaScalar: return "scalar";
    case kIsaSse2: return "sse2";
    case kIsaAvx: return "avx";
    case kIsaAvx512: return "avx512";
    case kIsaNeon: return "neon";
    }
    return "best";
}

// The schedule's own first pass.
const FirstPass kAnyFirstPass = (FirstPass)-1;

struct ScheduleRequest {
    Isa isa;            // kIsaBest, or at most the widest supported (a wider one is narrowed)
    int32_t stripCols;  // 0: from the cache size; at least the widest column footprint either way
    int32_t rowBlock;    // result rows; 0: from the cache size
    int32_t planeBatch;  // planes; 0: from the cache size; used only with row blocks
    // kAnyFirstPass, or the strip path with this first pass where it can
    // make the rows' table on the kernel that runs (the tile always can).
    FirstPass firstPass = kAnyFirstPass;
};

// What a call took.
struct ScheduleTaken {
    Isa isa;  // the kernel that ran
    CallPath path;
    FirstPass firstPass;  // on the strip path
    bool groupsPerCall;   // the grouped pass's groups made once for the call (under their cap)
};

// The kernel a call prefers when the processor and the system support
// widest: widest itself, in every build (the kernel choice may still take
// AVX for AVX-512 by the call's work).
Isa preferredKernel(Isa widest);

// resizePlanes with these choices; returns the kernel that ran (the widest
// one built, up to the one asked for), and sets *taken, when given.
Isa resizePlanesAs(const ScheduleRequest &request, const double *src, double *dst, int32_t inRows, int32_t inCols,
                   int32_t outRows, int32_t outCols, int32_t nPlanes, ScheduleTaken *taken = nullptr);

#endif
