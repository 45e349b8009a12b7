// What the processor and the system offer the kernels, asked once per
// process and kept: an answer that cannot change while the process runs,
// and the only thing the module keeps between calls.
#ifndef BOXLERP_CPU_FEATURES_H
#define BOXLERP_CPU_FEATURES_H

#include <stdint.h>

#include "kernels.h"

struct CpuFacts {
    Isa widest;       // the widest instruction set both the processor and the system support
    int32_t l2Bytes;  // second-level cache of one core; 0 when it does not say
    bool wideTile;    // AVX-512 also through the tile: full-width 512-bit units
};

// What a call asks: the kernel alone (three questions), or the cache as
// well (up to five more), which only the strips are sized by.
enum CpuQuestions {
    kAskKernel,
    kAskKernelAndCache
};

// Asks the processor (cpuid) and the system (xgetbv: which registers it
// saves on a switch) the first time, then answers from the kept answer.
// Under a hypervisor each question traps and can take microseconds, so the
// first calls ask only when their work repays it, and only what they use;
// l2Bytes is 0 unless the cache was asked for.
CpuFacts queryCpu(CpuQuestions ask = kAskKernelAndCache);

#endif
