// The rules by which the schedule chooses the kernel and the first pass for
// the shape of a job's work (kernel_choice.cpp). Not in the module's
// interface.
#ifndef BOXLERP_KERNEL_CHOICE_H
#define BOXLERP_KERNEL_CHOICE_H

#include "kernels.h"

// The kernel that runs for isa: the widest one this build holds, up to it.
Isa builtKernel(Isa isa);

// Whether an enlargement by two takes the doubling pass on some kernel
// (columns longer than two blocks).
bool doublingTakes(const ResizeJob &job);

// Whether AVX runs where the processor offers AVX-512 (wideTile: its
// 512-bit units are full width), by the work of this job (a path set, its
// tables taken), in code of eight vector registers (32-bit x86) or more.
bool avxInsteadOfAvx512(const ResizeJob &job, bool wideTile, bool eightRegisters);

// The first pass of the strip path for the rows' table on the kernel that
// runs (isa), the same on every build that runs that kernel; and whether a
// given one can make that table there.
FirstPass chooseFirstPass(const ResizeJob &job, Isa isa);
bool canMake(FirstPass pass, const ResizeJob &job, Isa isa);

#endif
