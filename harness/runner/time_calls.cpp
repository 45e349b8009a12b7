// Whole calls through the test host, result creation included, as a user
// makes them; the median of repeated calls, each with a fresh result.
#include "time_calls.h"

#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <chrono>

#include "harness/testhost/test_host.h"

namespace {

struct TimedShape {
    int rows, cols, planes;
    double scale;          // the scale form when outRows is 0
    int outRows, outCols;  // the size form
};

bool parseShape(const std::string &text, TimedShape *s) {
    char tail[64] = {0};
    s->outRows = s->outCols = 0;
    s->scale = 0;
    if (sscanf(text.c_str(), "%dx%dx%d@%63s", &s->rows, &s->cols, &s->planes, tail) != 4) return false;
    if (s->rows < 0 || s->cols < 0 || s->planes < 1) return false;
    if (sscanf(tail, "%dx%d", &s->outRows, &s->outCols) == 2 && std::string(tail).find('.') == std::string::npos)
        return s->outRows >= 0 && s->outCols >= 0;
    s->outRows = s->outCols = 0;
    return sscanf(tail, "%lf", &s->scale) == 1 && s->scale > 0;
}

double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

mxArray *scalarArray(double v) {
    mxArray *a = testhost::createArray(testhost::kDouble, {1, 1}, false);
    testhost::setElement(a, false, 0, v);
    return a;
}

struct Medians {
    double call, host;  // seconds
    int runs;
};

// The median whole call, and the median of the host's own share of one:
// creating (zero-filled) and destroying a result of the same size, timed
// the same way.
bool timeShape(const LoadedModule &module, const std::string &text, const mxArray **prhs, int nrhs, Medians *m) {
    // At least three calls, more while they take under a second.
    std::vector<double> times;
    std::vector<int> outDims;  // B's, as the module made it
    double total = 0;
    while (times.size() < 3 || (times.size() < 41 && total < 1.0)) {
        mxArray *plhs[1] = {nullptr};
        const double t0 = seconds();
        const testhost::CallOutcome o = testhost::call(module.mexFunction, 1, plhs, nrhs, prhs);
        const double dt = seconds() - t0;
        if (o.failed) {
            fprintf(stderr, "boxlerp-run: %s: %s\n", text.c_str(), o.message.c_str());
            return false;
        }
        if (outDims.empty()) outDims = testhost::dimensions(plhs[0]);
        testhost::destroyArray(plhs[0]);
        times.push_back(dt);
        total += dt;
    }
    std::sort(times.begin(), times.end());
    std::vector<double> hostTimes;
    for (size_t i = 0; i < times.size(); ++i) {
        const double t0 = seconds();
        mxArray *b = testhost::createArray(testhost::kDouble, outDims, false);
        double *d = (double *)testhost::realData(b);
        // Touch every page, as the module's writes do.
        const size_t n = testhost::elementCount(b);
        for (size_t j = 0; j < n; j += 512) d[j] = 1.0;
        testhost::destroyArray(b);
        hostTimes.push_back(seconds() - t0);
    }
    std::sort(hostTimes.begin(), hostTimes.end());
    m->call = times[times.size() / 2];
    m->host = hostTimes[hostTimes.size() / 2];
    m->runs = (int)times.size();
    return true;
}

}  // namespace

int timeCalls(const LoadedModule &module, const std::vector<std::string> &shapes) {
    for (const std::string &text : shapes) {
        TimedShape s;
        if (!parseShape(text, &s)) {
            fprintf(stderr, "boxlerp-run: not a shape: %s (ROWSxCOLSxPLANES@SCALE or @OUTROWSxOUTCOLS)\n",
                    text.c_str());
            return 2;
        }
        mxArray *a = testhost::createArray(testhost::kDouble, {s.rows, s.cols, s.planes}, false);
        double *data = (double *)testhost::realData(a);
        const size_t n = (size_t)s.rows * s.cols * s.planes;
        uint32_t x = 2463534242u;
        for (size_t i = 0; i < n; ++i) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            data[i] = (double)(x >> 8) * (255.0 / 16777216.0);
        }
        mxArray *first = scalarArray(s.outRows ? s.outRows : s.scale);
        mxArray *second = scalarArray(s.outCols);
        const mxArray *prhs[3] = {a, first, second};
        const int nrhs = s.outRows ? 3 : 2;
        Medians cold, warm;
        if (!timeShape(module, text, prhs, nrhs, &cold)) return 2;
        testhost::keepDataBlocks(true);
        const bool ok = timeShape(module, text, prhs, nrhs, &warm);
        testhost::keepDataBlocks(false);
        if (!ok) return 2;
        printf("time %s %.3f %.3f %d %.3f %.3f\n", text.c_str(), 1e3 * cold.call, 1e3 * cold.host, cold.runs,
               1e3 * warm.call, 1e3 * warm.host);
        fflush(stdout);
        testhost::destroyArray(a);
        testhost::destroyArray(first);
        testhost::destroyArray(second);
    }
    return 0;
}
