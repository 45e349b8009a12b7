// A row made one row and a column made one column (one_line.h) timed on
// data that stays in the cache, in ns per output, kernel by kernel,
// against the chain of additions that makes the walk's positions (one per
// output, which no form can share out) and with the bits checked against
// the scalar kernel's.
//
//   one-line-micro [IN_LENGTH [RATIO,RATIO,...]]
//
// Pin it to one core (taskset -c N). Not part of the bench table: a tool
// for working on the one-line forms.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "core/cpu_features.h"
#include "line_micro_body.h"

double bestLineTimeAvx(const double *x, double *b, int32_t inLen, int32_t outLen, bool column, int reps);
double bestLineTimeAvx512(const double *x, double *b, int32_t inLen, int32_t outLen, bool column, int reps);

namespace {

volatile double g_end;  // read by nobody, so the chain cannot be dropped

// The best time of the chain alone: one addition per output.
double bestChainTime(int32_t inLen, int32_t outLen, int reps) {
    double best = 1e30;
    for (int r = 0; r < reps; ++r) {
        const double t0 = nowSeconds();
        const WalkState w = walkStart(inLen, outLen, false);
        double end = w.end;
        for (int32_t k = 0; k < outLen; ++k) {
            end = end + w.step;
#if defined(__GNUC__) || defined(__clang__)
            __asm__("" : "+x"(end));  // one addition after another, as the walk makes them
#endif
        }
        g_end = end;
        const double t = nowSeconds() - t0;
        if (t < best) best = t;
    }
    return best;
}

}  // namespace

int main(int argc, char **argv) {
    const int32_t inLen = argc > 1 ? atoi(argv[1]) : 60000;
    const std::string ratios = argc > 2 ? argv[2] : "0.3,0.7,0.999,0.5,0.25,0.1";
    const int reps = 200;
    const Isa widest = queryCpu().widest;
    std::mt19937_64 rng(1);
    std::vector<double> x((size_t)inLen);
    for (double &v : x) v = (double)(rng() % 100000) / 7.0 - 5000.0;
    printf("ns per output, best of %d; (xN): over the chain of additions\n", reps);
    size_t at = 0;
    while (at < ratios.size()) {
        size_t comma = ratios.find(',', at);
        if (comma == std::string::npos) comma = ratios.size();
        const double ratio = atof(ratios.substr(at, comma - at).c_str());
        at = comma + 1;
        const int32_t outLen = (int32_t)(inLen * ratio + 0.5);
        if (outLen < 1) continue;  // ratios above 1 time the enlargement
        std::vector<double> want((size_t)outLen), got((size_t)outLen);
        const double chain = bestChainTime(inLen, outLen, reps);
        const double scalar = bestLineTime<ScalarLane>(x.data(), want.data(), inLen, outLen, false, reps / 10 + 1);
        printf("x%-6g %d to %d: chain %.3f, scalar %.3f", ratio, inLen, outLen, 1e9 * chain / outLen,
               1e9 * scalar / outLen);
        for (int kernel = 0; kernel < 2; ++kernel) {
            if (widest < (kernel ? kIsaAvx512 : kIsaAvx) || widest == kIsaNeon) continue;
            for (int column = 0; column < 2; ++column) {
                std::fill(got.begin(), got.end(), 7.0);
                const double t = kernel ? bestLineTimeAvx512(x.data(), got.data(), inLen, outLen, column, reps)
                                        : bestLineTimeAvx(x.data(), got.data(), inLen, outLen, column, reps);
                const bool same = memcmp(got.data(), want.data(), got.size() * sizeof(double)) == 0;
                printf(" | %s%s %.3f (x%.2f)%s", kernel ? "avx512" : "avx", column ? " column" : "",
                       1e9 * t / outLen, t / chain, same ? "" : " BITS DIFFER");
            }
        }
        printf("\n");
    }
    return 0;
}
