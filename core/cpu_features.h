// What the processor and the system offer the kernels, asked afresh at each
// call (the module keeps no state between calls).
#ifndef BOXLERP_CPU_FEATURES_H
#define BOXLERP_CPU_FEATURES_H

#include <stdint.h>

#include "kernels.h"

struct CpuFacts {
    Isa widest;       // the widest instruction set both the processor and the system support
    int32_t l2Bytes;  // second-level cache of one core; 0 when it does not say
};

// What a call asks: the kernel alone (three questions), or the cache as
// well (up to five more), which only the strips are sized by.
enum CpuQuestions {
    kAskKernel,
    kAskKernelAndCache
};

// Asks the processor (cpuid) and the system (xgetbv: which registers it
// saves on a switch). Under a hypervisor each question traps and can take
// microseconds, so calls ask only when their work repays it, and only what
// they use; l2Bytes is 0 unless the cache was asked for.
CpuFacts queryCpu(CpuQuestions ask = kAskKernelAndCache);

#endif
