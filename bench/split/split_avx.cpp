// The pass-split benchmark on the AVX kernel.
#include "split_shape.h"
#pragma GCC push_options
#pragma GCC target("avx")
#define BOXLERP_LANE_AVX 1
#include "split_body.h"
void splitAvx(SplitShape &s, int reps) { Split<AvxLane>::run("avx", s, reps); }
#pragma GCC pop_options
