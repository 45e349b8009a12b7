// Times one resize per shape with every contender in the same run and prints
// medians and ratios. Single thread throughout: OpenCV is told to use one.
//
//   boxlerp-bench [--smoke] [--reps N] [--only NAME] [--kernel NAME] [--data FILE]
//   boxlerp-bench --vendor-report
//
// --only takes a shape of the table by name, or any other written as
// "ROWSxCOLS[xPLANES] xSCALE" (e.g. "1x100000 x2") or "ROWSxCOLS to ROWSxCOLS";
// --smoke runs the small shapes once each (a few seconds, for CI);
// --kernel times the passes with one kernel (scalar, sse2, avx, avx512);
// --data writes "shape call/ocv-new call/call-floor" lines for the chart;
// --vendor-report prints the processor, its L2 and the kernel a call takes,
// and nothing else (the table starts with the same lines).
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "core/boxlerp_core.h"
#include "core/cpu_features.h"
#include "core/schedule_for_tests.h"
#include "gateway/host_sizes.h"
#include "gateway/size_rules.h"
#include "harness/testhost/test_host.h"
#include "tests/reference/resample_reference.h"

extern "C" void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]);

namespace {

struct Shape {
    const char *name;
    int rows, cols, planes;
    double scale;          // scale form when rows/cols below are 0
    int outRows, outCols;  // size form when non-zero
    bool smoke;
};

const Shape kShapes[] = {
    {"480x640x3 x0.5", 480, 640, 3, 0.5, 0, 0, true},
    {"480x640x3 x2", 480, 640, 3, 2.0, 0, 0, true},
    {"4000x6000x3 x0.5", 4000, 6000, 3, 0.5, 0, 0, false},
    {"4000x6000x3 x0.37", 4000, 6000, 3, 0.37, 0, 0, false},
    {"4000x6000x3 x1.7", 4000, 6000, 3, 1.7, 0, 0, false},
    {"1000x1000 to 999x999", 1000, 1000, 1, 0, 999, 999, false},
    {"tall 100000x8x3 x0.5", 100000, 8, 3, 0.5, 0, 0, false},
    {"wide 8x100000x3 x2", 8, 100000, 3, 2.0, 0, 0, false},
    {"1080x1920x3 to 720x1280", 1080, 1920, 3, 0, 720, 1280, false},
    {"2160x3840x3 x0.5", 2160, 3840, 3, 0.5, 0, 0, false},
    {"512x512x200 x0.5", 512, 512, 200, 0.5, 0, 0, false},
    {"2048x2048 x2", 2048, 2048, 1, 2.0, 0, 0, false},
    // A signal as the host holds it by default: its first pass makes a
    // million lines of one sample.
    {"1x1000000 row x0.3", 1, 1000000, 1, 0.3, 0, 0, true},
    // The same signal held as a column, as audio and loaded data come.
    {"1000000x1 x0.3", 1000000, 1, 1, 0.3, 0, 0, true},
    {"1000000x1 to 2000000x1", 1000000, 1, 1, 0, 2000000, 1, true},
    {"64x64x1000 x2", 64, 64, 1000, 2.0, 0, 0, false},
};

double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

int g_reps = 0;  // 0: adaptive

// One contender: run() is timed; before() and after() run untimed around
// each run.
struct Contender {
    std::function<void()> before = [] {};
    std::function<void()> run;
    std::function<void()> after = [] {};
    std::vector<double> times;
    double median() {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }
};

// Times the contenders in rounds, one run of each per round, so that the
// machine's drift (other jobs, memory bandwidth) falls on all of them alike
// and their ratios hold. At least three rounds (one in smoke mode), more
// while a round takes under a second per contender on average, at most 41.
void timeInRounds(std::vector<Contender *> contenders, bool smoke) {
    const int minReps = g_reps ? g_reps : (smoke ? 1 : 3);
    const int maxReps = g_reps ? g_reps : (smoke ? 1 : 41);
    const auto once = [](Contender *c) {
        c->before();
        const double t0 = now();
        c->run();
        const double dt = now() - t0;
        c->after();
        return dt;
    };
    double total = 0;
    if (!smoke) {
        // Warms the code and faults in every page; a run this long is its
        // own warm-up and counts.
        for (Contender *c : contenders) {
            const double dt = once(c);
            if (dt > 0.5) c->times.push_back(dt), total += dt;
        }
    }
    for (int round = 0;; ++round) {
        bool more = false;
        for (Contender *c : contenders)
            more = more || (int)c->times.size() < minReps ||
                   ((int)c->times.size() < maxReps && total < 1.0 * (double)contenders.size());
        if (!more) break;
        for (Contender *c : contenders) {
            if ((int)c->times.size() >= maxReps) continue;
            const double dt = once(c);
            c->times.push_back(dt);
            total += dt;
        }
    }
}

// Median of repeated runs of one contender on its own.
double median(const std::function<void()> &run, const std::function<void()> &prepare, bool smoke) {
    Contender c;
    c.before = prepare;
    c.run = run;
    timeInRounds({&c}, smoke);
    return c.median();
}

// Reading the input once and writing the output once: no resize is cheaper.
volatile double g_sink;  // read by nobody, so the sum cannot be dropped
void memoryFloor(const double *src, size_t nIn, double *dst, size_t nOut) {
#if defined(__SSE2__)
    __m128d s0 = _mm_setzero_pd(), s1 = s0, s2 = s0, s3 = s0;
    size_t i = 0;
    for (; i + 8 <= nIn; i += 8) {
        s0 = _mm_add_pd(s0, _mm_loadu_pd(src + i));
        s1 = _mm_add_pd(s1, _mm_loadu_pd(src + i + 2));
        s2 = _mm_add_pd(s2, _mm_loadu_pd(src + i + 4));
        s3 = _mm_add_pd(s3, _mm_loadu_pd(src + i + 6));
    }
    double lanes[2];
    _mm_storeu_pd(lanes, _mm_add_pd(_mm_add_pd(s0, s1), _mm_add_pd(s2, s3)));
    double s = lanes[0] + lanes[1];
#else
    double s = 0;
    size_t i = 0;
#endif
    for (; i < nIn; ++i) s += src[i];
    g_sink = s;
    memset(dst, 0, nOut * sizeof(double));
}

// The whole call's floor, as an entry point the host calls like the
// module's: A read once and a result the host creates (zero-filled, as it
// does for every created array) written once. The result's dimensions are
// the bench's to set, as is A's element count.
HostSize g_floorDims[3];
size_t g_floorInputs;
void floorEntry(int, mxArray *plhs[], int, const mxArray *prhs[]) {
    plhs[0] = hostCreateRealArray(3, g_floorDims, mxDOUBLE_CLASS);
    memoryFloor((const double *)mxGetData(prhs[0]), g_floorInputs,
                (double *)mxGetData(plhs[0]), (size_t)g_floorDims[0] * g_floorDims[1] * g_floorDims[2]);
}

void straightforward(const double *a, double *buffer, double *b, int inRows, int inCols, int outRows,
                     int outCols, int planes) {
    resampleReference(a, buffer, inRows, outRows, inCols, planes);
    resampleReference(buffer, b, inCols, outCols, outRows, planes);
}

// boxlerp's own passes, fused in strips, into a preallocated result (the
// strip and tables are the passes' own).
Isa g_kernel = kIsaBest;
Isa boxlerpPasses(const double *a, double *b, int inRows, int inCols, int outRows, int outCols, int planes) {
    ScheduleRequest request;
    request.isa = g_kernel;
    request.stripCols = 0;
    request.rowBlock = 0;
    request.planeBatch = 0;
    return resizePlanesAs(request, a, b, inRows, inCols, outRows, outCols, planes);
}

void opencvResize(const double *a, double *b, int inRows, int inCols, int outRows, int outCols, int planes) {
    // A column-major plane is a row-major matrix of inCols rows by inRows
    // columns; resizing that view is the same work.
    for (int p = 0; p < planes; ++p) {
        cv::Mat src(inCols, inRows, CV_64FC1, (void *)(a + (size_t)p * inRows * inCols));
        cv::Mat dst(outCols, outRows, CV_64FC1, b + (size_t)p * outRows * outCols);
        const bool shrinking = outRows <= inRows && outCols <= inCols;
        cv::resize(src, dst, dst.size(), 0, 0, shrinking ? cv::INTER_AREA : cv::INTER_LINEAR);
        if (dst.data != (uchar *)(b + (size_t)p * outRows * outCols)) {
            fprintf(stderr, "OpenCV reallocated its output\n");
            exit(1);
        }
    }
}

struct Row {
    std::string name;
    double floor, callFloor, passes, call, opencv, opencvFresh, reference;
    Isa kernel;
    bool exact;
};

void fillRandom(double *v, size_t n) {
    uint64_t x = 0x9e3779b97f4a7c15ull;
    for (size_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        v[i] = (double)(x >> 11) * (1.0 / 9007199254740992.0) * 255.0;
    }
}

Row measure(const Shape &s, bool smoke) {
    const int inRows = s.rows, inCols = s.cols, planes = s.planes;
    int outRows = s.outRows, outCols = s.outCols;
    if (!outRows) {
        outRows = (int)scaledSize(inRows, s.scale);
        outCols = (int)scaledSize(inCols, s.scale);
    }
    const size_t nIn = (size_t)inRows * inCols * planes;
    const size_t nMid = (size_t)outRows * inCols * planes;
    const size_t nOut = (size_t)outRows * outCols * planes;

    mxArray *aArray = testhost::createArray(testhost::kDouble, {inRows, inCols, planes}, false);
    double *a = (double *)testhost::realData(aArray);
    fillRandom(a, nIn);
    std::vector<double> buffer(nMid), want(nOut), got(nOut);

    Row r;
    r.name = s.name;
    r.reference = median([&] { straightforward(a, buffer.data(), want.data(), inRows, inCols, outRows, outCols, planes); },
                         [&] {
                             std::fill(buffer.begin(), buffer.end(), 0.0);
                             std::fill(want.begin(), want.end(), 0.0);
                         },
                         smoke);

    Contender floor, callFloor, passes, call, opencv, opencvFresh;
    floor.run = [&] { memoryFloor(a, nIn, got.data(), nOut); };

    // Every element of the result is written, so it is not cleared between runs.
    r.exact = true;
    passes.run = [&] { r.kernel = boxlerpPasses(a, got.data(), inRows, inCols, outRows, outCols, planes); };
    passes.after = [&] { r.exact = r.exact && memcmp(got.data(), want.data(), nOut * sizeof(double)) == 0; };

    // The whole call as a user makes it: result array, buffer and tables.
    mxArray *first = testhost::createArray(testhost::kDouble, {1, 1}, false);
    mxArray *second = testhost::createArray(testhost::kDouble, {1, 1}, false);
    int nrhs = 2;
    if (s.outRows) {
        testhost::setElement(first, false, 0, s.outRows);
        testhost::setElement(second, false, 0, s.outCols);
        nrhs = 3;
    } else {
        testhost::setElement(first, false, 0, s.scale);
    }
    const mxArray *prhs[3] = {aArray, first, second};
    mxArray *plhs[1] = {nullptr};
    call.run = [&] {
        testhost::CallOutcome o = testhost::call(mexFunction, 1, plhs, nrhs, prhs);
        if (o.failed) {
            fprintf(stderr, "call failed: %s\n", o.message.c_str());
            exit(1);
        }
    };
    call.after = [&] {
        r.exact = r.exact && memcmp(testhost::realData(plhs[0]), want.data(), nOut * sizeof(double)) == 0;
        testhost::destroyArray(plhs[0]);
        plhs[0] = nullptr;
    };

    // The whole call's floor, through the host as the call goes.
    callFloor.before = [&] {
        g_floorDims[0] = (HostSize)outRows, g_floorDims[1] = (HostSize)outCols, g_floorDims[2] = (HostSize)planes;
        g_floorInputs = nIn;
    };
    callFloor.run = [&] {
        testhost::CallOutcome o = testhost::call(floorEntry, 1, plhs, 1, prhs);
        if (o.failed) {
            fprintf(stderr, "floor call failed: %s\n", o.message.c_str());
            exit(1);
        }
    };
    callFloor.after = [&] {
        testhost::destroyArray(plhs[0]);
        plhs[0] = nullptr;
    };

    opencv.run = [&] { opencvResize(a, got.data(), inRows, inCols, outRows, outCols, planes); };
    // As the call does: into a result created for it, whose pages are new.
    double *fresh = nullptr;
    opencvFresh.run = [&] {
        fresh = (double *)malloc(nOut * sizeof(double));
        opencvResize(a, fresh, inRows, inCols, outRows, outCols, planes);
    };
    opencvFresh.after = [&] {
        free(fresh);
        fresh = nullptr;
    };

    timeInRounds({&floor, &callFloor, &passes, &call, &opencv, &opencvFresh}, smoke);
    r.floor = floor.median();
    r.callFloor = callFloor.median();
    r.passes = passes.median();
    r.call = call.median();
    r.opencv = opencv.median();
    r.opencvFresh = opencvFresh.median();
    testhost::destroyArray(first);
    testhost::destroyArray(second);
    testhost::destroyArray(aArray);
    return r;
}

bool kernelNamed(const char *name, Isa *isa) {
    for (Isa k : {kIsaScalar, kIsaSse2, kIsaAvx, kIsaAvx512, kIsaNeon}) {
        if (!strcmp(name, kernelName(k))) {
            *isa = k;
            return true;
        }
    }
    return false;
}

#if !defined(__i386__) && !defined(__x86_64__)
// A line of /proc/cpuinfo ("key : value"), or "" where there is none.
std::string cpuinfoField(const char *key) {
    FILE *f = fopen("/proc/cpuinfo", "r");
    if (!f) return "";
    char line[512];
    std::string value;
    const size_t n = strlen(key);
    while (value.empty() && fgets(line, sizeof line, f)) {
        if (strncmp(line, key, n) != 0) continue;
        const char *colon = strchr(line + n, ':');
        if (!colon) continue;
        value = colon + 1;
        while (!value.empty() && (value[0] == ' ' || value[0] == '\t')) value.erase(0, 1);
        while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.pop_back();
    }
    fclose(f);
    return value;
}
#endif

// Who made the processor and which one it is, as cpuid names it (the
// module's own source for its choices) where there is cpuid.
std::string processorName() {
#if defined(__i386__) || defined(__x86_64__)
    unsigned a, b, c, d;
    char vendor[13] = {0};
    __cpuid(0, a, b, c, d);
    memcpy(vendor, &b, 4), memcpy(vendor + 4, &d, 4), memcpy(vendor + 8, &c, 4);
    __cpuid(1, a, b, c, d);
    unsigned family = (a >> 8) & 0xf, model = (a >> 4) & 0xf;
    if (family == 0xf) family += (a >> 20) & 0xff;
    if (family == 0x6 || family >= 0xf) model += ((a >> 16) & 0xf) << 4;
    char brand[49] = {0};
    __cpuid(0x80000000u, a, b, c, d);
    if (a >= 0x80000004u)
        for (unsigned i = 0; i < 3; ++i) {
            __cpuid(0x80000002u + i, a, b, c, d);
            memcpy(brand + 16 * i, &a, 4), memcpy(brand + 16 * i + 4, &b, 4);
            memcpy(brand + 16 * i + 8, &c, 4), memcpy(brand + 16 * i + 12, &d, 4);
        }
    std::string name = brand;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name[0] == ' ') name.erase(0, 1);
    char text[160];
    snprintf(text, sizeof text, "%s, %s (family %u model %u)", vendor, name.c_str(), family, model);
    return text;
#else
    std::string implementer = cpuinfoField("CPU implementer"), part = cpuinfoField("CPU part");
    return "implementer " + implementer + ", part " + part;
#endif
}

// The processor, its L2 as the module reads it (and as the kernel reports
// it) and the kernel a call takes: enough to put two machines' tables side
// by side.
void vendorReport(const CpuFacts &cpu, int benchCpu) {
    char path[96];
    snprintf(path, sizeof path, "/sys/devices/system/cpu/cpu%d/cache/index2/size", benchCpu);
    std::string sysL2 = "?";
    if (FILE *f = fopen(path, "r")) {
        char v[32] = {0};
        if (fgets(v, sizeof v, f)) sysL2 = v;
        fclose(f);
        while (!sysL2.empty() && sysL2.back() == '\n') sysL2.pop_back();
    }
    printf("cpu: %s\n", processorName().c_str());
    printf("l2: %d KiB per core from cpuid (the system says %s)\n", cpu.l2Bytes / 1024, sysL2.c_str());
    const Isa chosen = preferredKernel(cpu.widest);
    printf("kernel: %s (widest supported %s)%s\n", kernelName(chosen), kernelName(cpu.widest),
           chosen != kIsaAvx512 ? ""
           : cpu.wideTile       ? "; full-width 512-bit units: avx512 through the tile too, avx on the shapes it "
                                  "measured faster"
                                : "; avx where its first pass would need the tile");
}

}  // namespace

int main(int argc, char **argv) {
    bool smoke = false, reportOnly = false;
    std::string only;
    const char *dataFile = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--smoke")) smoke = true;
        else if (!strcmp(argv[i], "--vendor-report")) reportOnly = true;
        else if (!strcmp(argv[i], "--reps") && i + 1 < argc) g_reps = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--only") && i + 1 < argc) only = argv[++i];
        else if (!strcmp(argv[i], "--data") && i + 1 < argc) dataFile = argv[++i];
        else if (!(!strcmp(argv[i], "--kernel") && i + 1 < argc && kernelNamed(argv[++i], &g_kernel))) {
            fprintf(stderr,
                    "usage: boxlerp-bench [--smoke] [--reps N] [--only NAME] [--kernel scalar|sse2|avx|avx512] "
                    "[--data FILE] | --vendor-report\n");
            return 2;
        }
    }
    cv::setNumThreads(1);
    const CpuFacts cpu = queryCpu();
    // The core the run is pinned to (scripts/bench's BENCH_CPU).
    const char *benchCpu = getenv("BENCH_CPU");
    vendorReport(cpu, benchCpu ? atoi(benchCpu) : 2);
    if (reportOnly) return 0;
    printf("medians in ms, single thread; ratios from this run. floor: read A, write the result;\n"
           "cfloor: the same in a call through the host, into a result it creates (zero-filled)\n");
    printf("%-24s %8s %8s %8s %8s %8s %8s %9s | %7s %8s %8s %8s %8s %7s %s\n", "shape", "floor", "passes", "cfloor",
           "call", "opencv", "ocv-new", "straight", "pas/flr", "call/cfl", "call/new", "new/cfl", "pas/ocv", "str/pas",
           "bits kernel");
    FILE *data = dataFile ? fopen(dataFile, "w") : nullptr;
    if (dataFile && !data) {
        perror(dataFile);
        return 1;
    }
    bool allExact = true;
    std::vector<Shape> shapes(kShapes, kShapes + sizeof kShapes / sizeof kShapes[0]);
    bool named = only.empty();
    for (const Shape &s : shapes) named = named || only == s.name;
    if (!named) {
        // A shape of one's own: "ROWSxCOLS[xPLANES] xSCALE" or "ROWSxCOLS to ROWSxCOLS".
        Shape s = {only.c_str(), 0, 0, 1, 0.0, 0, 0, false};
        const char *o = only.c_str();
        if (sscanf(o, "%dx%dx%d x%lf", &s.rows, &s.cols, &s.planes, &s.scale) != 4 &&
            sscanf(o, "%dx%d to %dx%d", &s.rows, &s.cols, &s.outRows, &s.outCols) != 4 &&
            !(sscanf(o, "%dx%d x%lf", &s.rows, &s.cols, &s.scale) == 3 && (s.planes = 1))) {
            fprintf(stderr, "no shape %s\n", only.c_str());
            return 2;
        }
        shapes.assign(1, s);
    }
    for (const Shape &s : shapes) {
        if (smoke && !s.smoke) continue;
        if (!only.empty() && only != s.name) continue;
        const Row r = measure(s, smoke);
        allExact = allExact && r.exact;
        printf("%-24s %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %9.2f | %7.2f %8.2f %8.2f %8.2f %8.2f %7.1f %s %s\n",
               r.name.c_str(), 1e3 * r.floor, 1e3 * r.passes, 1e3 * r.callFloor, 1e3 * r.call, 1e3 * r.opencv,
               1e3 * r.opencvFresh, 1e3 * r.reference, r.passes / r.floor, r.call / r.callFloor,
               r.call / r.opencvFresh, r.opencvFresh / r.callFloor, r.passes / r.opencv, r.reference / r.passes,
               r.exact ? "same" : "DIFFER", kernelName(r.kernel));
        fflush(stdout);
        if (data) fprintf(data, "\"%s\" %.4f %.4f\n", r.name.c_str(), r.call / r.opencvFresh, r.call / r.callFloor);
    }
    if (data) fclose(data);
    if (!allExact) {
        fprintf(stderr, "boxlerp differs from the straightforward passes\n");
        return 1;
    }
    return 0;
}
