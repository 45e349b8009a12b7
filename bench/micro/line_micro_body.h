// The body of the one-line microbenchmark: included by each of its files
// after that file has enabled its instruction set, like the kernels, so
// that one_line.h is compiled for it.
#ifndef BOXLERP_LINE_MICRO_BODY_H
#define BOXLERP_LINE_MICRO_BODY_H

#include <time.h>

#include "core/one_line.h"

namespace {

double nowSeconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

// The best of reps runs of one line of inLen samples made outLen, as a row
// or as a column, through the kernel's own forms, in seconds.
template <class L>
double bestLineTime(const double *x, double *b, int32_t inLen, int32_t outLen, bool column, int reps) {
    double best = 1e30;
    for (int r = 0; r < reps; ++r) {
        const double t0 = nowSeconds();
        if (column) {
            OneColumnSink s;
            s.x = x, s.b = b, s.unitWeight = 1.0, s.k = 0, s.acc = 0.0;
            oneLine<L>(s, inLen, outLen);
        } else {
            OneRowSink s;
            s.x = x, s.b = b, s.unitWeight = 1.0, s.unitHasPiece = true, s.k = 0, s.acc = 0.0;
            oneLine<L>(s, inLen, outLen);
        }
        const double t = nowSeconds() - t0;
        if (t < best) best = t;
    }
    return best;
}

}  // namespace

#endif
