// One shape's job for the pass-split benchmark, set up as the schedule sets
// up a call (tables, strip sizes, first pass, the call's groups).
#ifndef BOXLERP_SPLIT_SHAPE_H
#define BOXLERP_SPLIT_SHAPE_H

#include "core/kernels.h"

struct SplitShape {
    const char *name;
    ResizeJob job;
};

void splitAvx512(SplitShape &s, int reps);
void splitAvx(SplitShape &s, int reps);

#endif
