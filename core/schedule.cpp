// The schedule of a resize, in its steps: the call's path, the tables and
// the strip it takes (sized in strip_sizes.cpp), what the processor offers,
// the kernel that runs (the widest it and the system support) and the first
// pass (their rules by the work's shape: kernel_choice.cpp); then the kernel under the module's floating-point state, and the
// release of what was taken.
#include "boxlerp_core.h"
#include "cpu_features.h"
#include "float_env.h"
#include "hostapi/mex_api.h"
#include "kernel_choice.h"
#include "kernels.h"
#include "schedule_for_tests.h"
#include "strip_sizes.h"
#include "table_walk.h"

namespace {

ResizeJob jobOf(const double *src, double *dst, int32_t inRows, int32_t inCols, int32_t outRows, int32_t outCols,
                int32_t nPlanes) {
    ResizeJob job;
    job.src = src;
    job.dst = dst;
    job.strip = nullptr;
    job.groups = nullptr;
    job.inRows = inRows;
    job.inCols = inCols;
    job.outRows = outRows;
    job.outCols = outCols;
    job.nPlanes = nPlanes;
    return job;
}

// The call's path. One row made one row takes neither the columns' table
// nor a strip: the kernel walks the table as it sums (oneRow); one column
// made one column likewise takes no rows' table (oneColumn). A shrink by
// two both ways takes the tables' one weights and no strip (the box pass).
// A first pass forced from outside takes the strips.
CallPath choosePath(const ScheduleRequest &request, const ResizeJob &job) {
    if (request.firstPass != kAnyFirstPass) return kStripPath;
    if (job.inRows == 1 && job.outRows == 1) return kOneRowPath;
    if (job.inCols == 1 && job.outCols == 1) return kOneColumnPath;
    if (shrinksByTwo(job.inRows, job.outRows) && shrinksByTwo(job.inCols, job.outCols)) return kBoxPath;
    return kStripPath;
}

// The forms a path takes its tables in, from the host.
enum TableForm : int32_t {
    kNoTable,       // the path reads none
    kWholeTable,    // buildTaps
    kHalvingTable,  // buildHalvingTaps: its one weight, all the halving and box passes read
    kChunkedTable   // buildTapsChunked: its first chunk, and the strips walk the rest
};

// What a path takes from the host, written once: the building and the
// release of its tables and strip both follow it.
struct PathTakes {
    TableForm rows, cols;
    bool strip;
};

PathTakes whatPathTakes(const ScheduleRequest &request, const ResizeJob &job) {
    // On the strips, a shrink of the rows by two takes the halving pass
    // unless another first pass is forced.
    const bool halving = shrinksByTwo(job.inRows, job.outRows) &&
                         (request.firstPass == kAnyFirstPass || request.firstPass == kHalvingPass);
    PathTakes t;
    t.strip = false;
    switch (job.path) {
    case kOneRowPath: t.rows = kWholeTable, t.cols = kNoTable; break;
    case kOneColumnPath: t.rows = kNoTable, t.cols = kWholeTable; break;
    case kBoxPath: t.rows = kHalvingTable, t.cols = kHalvingTable; break;
    case kStripPath: t.rows = halving ? kHalvingTable : kWholeTable, t.cols = kChunkedTable, t.strip = true; break;
    }
    return t;
}

// One table in its form; the chunked one also leaves its walk paused.
void takeTable(TableForm form, int32_t inLen, int32_t outLen, int32_t chunk, Taps *taps, TapsWalk *walk) {
    switch (form) {
    case kNoTable: *taps = Taps(); return;
    case kWholeTable: buildTaps(inLen, outLen, taps); return;
    case kHalvingTable: buildHalvingTaps(inLen, outLen, taps); return;
    case kChunkedTable: buildTapsChunked(inLen, outLen, chunk, taps, walk); return;
    }
}

// The rows' table, then the columns'.
void takeTables(const PathTakes &takes, ResizeJob *job) {
    takeTable(takes.rows, job->inRows, job->outRows, job->outRows, &job->rows, nullptr);
    takeTable(takes.cols, job->inCols, job->outCols, columnChunk(job->inRows, job->outRows, job->outCols), &job->cols,
              &job->colsWalk);
}

// The grouped pass's groups are made once per call where they take no more
// than the strip or kGroupsCapBytes, whichever is more: 72 bytes per result
// row, so a long column (a million rows made 1.5 million: 108 MB) would
// otherwise take far more than its strip. Above, the pass sets them up per
// row block, as it did before they were kept.
const int64_t kGroupsCapBytes = 1 << 20;

// The strip, sized by the cache, and the call's groups after it in the same
// block. The strip is at most the whole intermediate, which the entry point
// has checked against the element limit; the groups at most the larger of
// the strip and the cap above.
void takeStrip(const PathTakes &takes, const ScheduleRequest &request, int32_t l2Bytes, ResizeJob *job) {
    job->groups = nullptr;
    if (!takes.strip) return;
    sizeStrips(request.stripCols, request.rowBlock, request.planeBatch, l2Bytes, job);
    const size_t stripDoubles = (size_t)job->rowBlock * (size_t)job->stripCols * (size_t)job->planeBatch;
    const int64_t groupBytes = job->firstPass == kGroupedPass ? avx512GroupBytes(*job) : 0;
    const bool keep = groupBytes > 0 && groupBytes <= (int64_t)(stripDoubles * sizeof(double) > (size_t)kGroupsCapBytes
                                                                    ? stripDoubles * sizeof(double)
                                                                    : (size_t)kGroupsCapBytes);
    const size_t groupDoubles = keep ? (size_t)groupBytes / sizeof(double) + 1 : 0;
    job->strip = (double *)mxCalloc(stripDoubles + groupDoubles, sizeof(double));
    if (keep) job->groups = job->strip + stripDoubles;
}

// Everything taken, in the reverse order.
void releaseTables(const PathTakes &takes, ResizeJob *job) {
    if (takes.strip) mxFree(job->strip);
    if (takes.cols != kNoTable) mxFree(job->cols.allocation);
    if (takes.rows != kNoTable) mxFree(job->rows.allocation);
}

// Calls that make fewer first-pass outputs than this do not ask the
// processor anything (see queryCpu) and keep to the baseline. The answer is
// kept once asked, but these stay: the first call of a process still pays
// the questions, and a call's kernel stays a matter of its own shape, not
// of whether an earlier call in the process asked.
const int64_t kAskFromOutputs = 65536;
// A row or a column made one asks from this many results: there the baseline walks
// each output at some 20 cycles more than the four-lane sums of the wider
// kernels, which repays the three questions (a few microseconds in a
// guest) from about a thousand.
const int64_t kAskFromLineOutputs = 2048;

CpuFacts baselineCpu() {
    CpuFacts f;
#if defined(__aarch64__) || defined(_M_ARM64)
    f.widest = kIsaNeon;
#elif defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
    f.widest = kIsaSse2;
#else
    f.widest = kIsaScalar;
#endif
    f.l2Bytes = 0;
    f.wideTile = false;
    return f;
}

// What the processor offers, asked only where the answer can repay the
// question; only the strips are sized by the cache. A request for one
// kernel always asks, so that it is never narrowed for want of asking. A
// row or a column made one counts its samples (its first pass's outputs,
// one per column for a row), and also asks from kAskFromLineOutputs
// results.
CpuFacts askProcessor(const ScheduleRequest &request, const ResizeJob &job) {
    const bool line = job.path == kOneRowPath || job.path == kOneColumnPath;
    const int64_t firstOutputs = job.path == kOneColumnPath ? (int64_t)job.inRows * job.nPlanes
                                                            : (int64_t)job.outRows * job.inCols * job.nPlanes;
    const int64_t lineResults = (int64_t)(job.path == kOneColumnPath ? job.outRows : job.outCols) * job.nPlanes;
    const bool ask = request.isa != kIsaBest || firstOutputs >= kAskFromOutputs ||
                     (line && lineResults >= kAskFromLineOutputs);
    if (!ask) return baselineCpu();
    return queryCpu(job.path == kStripPath ? kAskKernelAndCache : kAskKernel);
}

// 32-bit x86 code has eight vector registers, where a kernel that wants
// more spills: the kernel choice takes AVX-512 there on fewer shapes.
#if defined(__i386__) || defined(_M_IX86)
const bool kEightRegisters = true;
#else
const bool kEightRegisters = false;
#endif

// The kernel that runs: the one asked for, or the preferred one, at most
// the widest the processor offers and the widest built.
Isa chooseKernel(const ScheduleRequest &request, const CpuFacts &cpu, const ResizeJob &job) {
    Isa isa = request.isa == kIsaBest ? preferredKernel(cpu.widest) : request.isa;
    if (isa > cpu.widest) isa = cpu.widest;
    if (request.isa == kIsaBest && isa == kIsaAvx512 && avxInsteadOfAvx512(job, cpu.wideTile, kEightRegisters))
        isa = kIsaAvx;
    return builtKernel(isa);
}

// The first pass: the forced one where it can make the rows' table on the
// kernel that runs, else the schedule's own. A column made one column has
// none (it reports the tile).
FirstPass firstPassFor(const ScheduleRequest &request, const ResizeJob &job, Isa isa) {
    if (job.path == kOneColumnPath) return kTilePass;
    if (request.firstPass != kAnyFirstPass && canMake(request.firstPass, job, isa)) return request.firstPass;
    return chooseFirstPass(job, isa);
}

void runKernel(Isa isa, const ResizeJob &job) {
    switch (isa) {
    case kIsaScalar: resizeScalar(job); return;
    case kIsaSse2: resizeSse2(job); return;
    case kIsaAvx: resizeAvx(job); return;
    case kIsaAvx512: resizeAvx512(job); return;
    case kIsaNeon: resizeNeon(job); return;
    }
}

}  // namespace

// The widest in every build: where AVX runs instead, in 32-bit code too, is
// the kernel choice's (avxInsteadOfAvx512), by the work of each call.
Isa preferredKernel(Isa widest) { return widest; }

Isa resizePlanesAs(const ScheduleRequest &request, const double *src, double *dst, int32_t inRows, int32_t inCols,
                   int32_t outRows, int32_t outCols, int32_t nPlanes, ScheduleTaken *taken) {
    // An empty result takes no tables: they are internal to this schedule,
    // and an empty result of a huge A would otherwise ask the host for a
    // table it cannot give.
    if (outRows <= 0 || outCols <= 0 || nPlanes <= 0) {
        if (taken) taken->isa = kIsaScalar, taken->path = kStripPath, taken->firstPass = kTilePass;
        if (taken) taken->groupsPerCall = false;
        return kIsaScalar;
    }
    ResizeJob job = jobOf(src, dst, inRows, inCols, outRows, outCols, nPlanes);
    job.path = choosePath(request, job);
    const PathTakes takes = whatPathTakes(request, job);
    takeTables(takes, &job);
    const CpuFacts cpu = askProcessor(request, job);
    const Isa isa = chooseKernel(request, cpu, job);
    job.firstPass = firstPassFor(request, job, isa);
    takeStrip(takes, request, cpu.l2Bytes, &job);
    // The passes compute under the module's own state; every host call
    // here runs under the caller's.
    const FloatEnv caller = floatEnvEnter();
    runKernel(isa, job);
    floatEnvLeave(caller);
    releaseTables(takes, &job);
    if (taken) {
        taken->isa = isa, taken->path = job.path, taken->firstPass = job.firstPass;
        taken->groupsPerCall = job.groups != nullptr;
    }
    return isa;
}

void resizePlanes(const double *src, double *dst, int32_t inRows, int32_t inCols, int32_t outRows,
                  int32_t outCols, int32_t nPlanes) {
    ScheduleRequest request;
    request.isa = kIsaBest;
    request.stripCols = 0;
    request.rowBlock = 0;
    request.planeBatch = 0;
    resizePlanesAs(request, src, dst, inRows, inCols, outRows, outCols, nPlanes);
}
