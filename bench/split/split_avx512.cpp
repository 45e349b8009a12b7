// The pass-split benchmark on the AVX-512 kernel, with a count of the
// call's groups by their form.
#include "split_shape.h"
#pragma GCC push_options
#pragma GCC target("avx512f")
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#define BOXLERP_LANE_AVX512 1
#include "split_body.h"
void splitAvx512(SplitShape &s, int reps) {
    Split<Avx512Lane>::run("avx512", s, reps);
    typedef GroupPass<Avx512Lane> G;
    if (s.job.firstPass != kGroupedPass || !s.job.groups) return;
    const G::Group *g = G::callGroups(s.job);
    const int32_t n = (s.job.outRows + 7) / 8;
    int shifted = 0, runs = 0, chained = 0, regs4 = 0, taps[5] = {0};
    for (int32_t i = 0; i < n; ++i) shifted += g[i].shifted, runs += g[i].run, chained += g[i].chained, regs4 += g[i].regs == 4, ++taps[g[i].taps];
    printf("groups %d: shifted %d, runs %d (chained %d), 4 registers %d, taps 1-4: %d %d %d %d\n", n, shifted, runs, chained, regs4, taps[1],
           taps[2], taps[3], taps[4]);
}
#pragma GCC diagnostic pop
#pragma GCC pop_options
