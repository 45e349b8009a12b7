// pass-split: where one shape's time goes, on the AVX-512 and AVX kernels:
// both passes as the strips run them, the first pass alone, the second
// alone, a copy of the first pass's bytes, the call's groups, and the
// tables. Times in us, medians; a scratch tool beside the bench, whose
// ratios (first/copy) are what to compare between builds.
//
//   pass-split "ROWSxCOLSxPLANES xSCALE" | "ROWSxCOLSxPLANES to ROWSxCOLS" [REPS]
//
// SPLIT_COLS and SPLIT_BLOCK force the strip's columns and row block (as
// the schedule's test seam does); SPLIT_OFF moves the strip that many
// doubles on, to see whether its distance from the input matters.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "core/cpu_features.h"
#include "core/kernel_choice.h"
#include "core/schedule_for_tests.h"
#include "core/strip_sizes.h"
#include "gateway/size_rules.h"
#include "hostapi/mex_api.h"
#include "split_shape.h"

namespace {

double usOf(void (*f)(SplitShape &), SplitShape &s, int reps) {
    std::vector<double> t;
    for (int r = 0; r < reps; ++r) {
        const auto a = std::chrono::steady_clock::now();
        f(s);
        const auto b = std::chrono::steady_clock::now();
        t.push_back(std::chrono::duration<double, std::micro>(b - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

void tables(SplitShape &s) {
    Taps rows, cols;
    TapsWalk walk;
    buildTaps(s.job.inRows, s.job.outRows, &rows);
    buildTapsChunked(s.job.inCols, s.job.outCols, columnChunk(s.job.inRows, s.job.outRows, s.job.outCols), &cols,
                     &walk);
    mxFree(cols.allocation);
    mxFree(rows.allocation);
}

Isa g_isa;
void passes(SplitShape &s) {
    ScheduleRequest request;
    request.isa = g_isa;
    request.stripCols = 0, request.rowBlock = 0, request.planeBatch = 0;
    resizePlanesAs(request, s.job.src, s.job.dst, s.job.inRows, s.job.inCols, s.job.outRows, s.job.outCols,
                   s.job.nPlanes);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: pass-split SHAPE [REPS]\n");
        return 2;
    }
    int inRows = 0, inCols = 0, planes = 1, outRows = 0, outCols = 0;
    double scale = 0;
    if (sscanf(argv[1], "%dx%dx%d to %dx%d", &inRows, &inCols, &planes, &outRows, &outCols) != 5 &&
        sscanf(argv[1], "%dx%dx%d x%lf", &inRows, &inCols, &planes, &scale) != 4) {
        fprintf(stderr, "no shape %s\n", argv[1]);
        return 2;
    }
    if (scale > 0) outRows = (int)scaledSize(inRows, scale), outCols = (int)scaledSize(inCols, scale);
    const int reps = argc > 2 ? atoi(argv[2]) : 31;
    const CpuFacts cpu = queryCpu();
    std::vector<double> src((size_t)inRows * inCols * planes), dst((size_t)outRows * outCols * planes);
    for (size_t i = 0; i < src.size(); ++i) src[i] = (double)(i % 977) * 0.25;
    for (int isa = 0; isa < 2; ++isa) {
        SplitShape s;
        s.name = argv[1];
        ResizeJob &job = s.job;
        memset(&job, 0, sizeof job);
        job.src = src.data(), job.dst = dst.data();
        job.inRows = inRows, job.inCols = inCols, job.outRows = outRows, job.outCols = outCols, job.nPlanes = planes;
        job.path = kStripPath;
        buildTaps(inRows, outRows, &job.rows);
        buildTapsChunked(inCols, outCols, columnChunk(inRows, outRows, outCols), &job.cols, &job.colsWalk);
        const char *block = getenv("SPLIT_BLOCK"), *cols = getenv("SPLIT_COLS");
        sizeStrips(cols ? atoi(cols) : 0, block ? atoi(block) : 0, 0, cpu.l2Bytes, &job);
        const Isa kernel = isa == 0 ? kIsaAvx512 : kIsaAvx;
        job.firstPass = chooseFirstPass(job, kernel);
        const size_t stripDoubles = (size_t)job.rowBlock * job.stripCols * job.planeBatch;
        const size_t groupDoubles = kernel == kIsaAvx512 ? (size_t)avx512GroupBytes(job) / 8 + 1 : 0;
        std::vector<double> strip(stripDoubles + groupDoubles + 1024);
        const char *off = getenv("SPLIT_OFF");
        job.strip = strip.data() + (off ? atoi(off) : 0);
        printf("src - strip mod 4096: %ld\n", (long)(((uintptr_t)job.src - (uintptr_t)job.strip) & 4095));
        job.groups = groupDoubles ? strip.data() + 1024 + stripDoubles : nullptr;
        g_isa = kernel;
        printf("%s: the schedule's passes %.1f us\n", kernelName(kernel), usOf(passes, s, reps));
        if (isa == 0) {
            printf("%s: strip %d cols, row block %d, batch %d; tables %.1f us\n", argv[1], job.stripCols,
                   job.rowBlock, job.planeBatch, usOf(tables, s, reps));
            splitAvx512(s, reps);
        } else {
            splitAvx(s, reps);
        }
        mxFree(job.cols.allocation);
        mxFree(job.rows.allocation);
    }
    return 0;
}
