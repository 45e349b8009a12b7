// The schedule of a resize: the compact tables, the call's path and first
// pass, the strip and row block sizes from the cache the processor
// reports, and the widest kernel it and the system support.
#include "boxlerp_core.h"
#include "cpu_features.h"
#include "float_env.h"
#include "hostapi/mex_api.h"
#include "kernels.h"
#include "schedule_for_tests.h"

namespace {

// The strip and the input columns being read stay in the second-level
// cache: a quarter of it, at most 256 KiB (larger strips measured slower on
// a 2 MiB cache). 32-bit arithmetic only: a 64-bit division would need a
// helper from the compiler's runtime on 32-bit x86.
const int32_t kMaxStripBytes = 256 * 1024;
const int32_t kMinStripBytes = 64 * 1024;
// Two blocks of eight columns for the first pass, where columns allow.
const int32_t kMinStripCols = 2 * kBlock;
// A strip up to four times that is made whole (splitting it measured
// slower); a larger one a row block at a time, of about a strip's worth
// and at least kMinRowBlock rows.
const int32_t kWholeStrips = 4;
const int32_t kMinRowBlock = 256;
// Calls that make fewer first-pass outputs than this do not ask the
// processor anything (see queryCpu) and keep to the baseline.
const int64_t kAskFromOutputs = 65536;
// A row or a column made one asks from this many results: there the baseline walks
// each output at some 20 cycles more than the four-lane sums of the wider
// kernels, which repays the three questions (a few microseconds in a
// guest) from about a thousand.
const int64_t kAskFromLineOutputs = 2048;
// The columns' table is made this many outputs at a time as the strips
// reach them: 28-60 KB of spans and weights at the usual factors, which
// stay in the second-level cache from the walk to the second pass, where a
// whole table of a long row of results (2000000 outputs: 56 MB) would be
// written on fresh pages and read back from memory.
const int32_t kColumnChunk = 2048;
// A strip that straddles two chunks is made in two parts, and the input
// columns both parts read get their first pass twice: a few columns of
// inRows samples each. A chunk is therefore at least this many times
// inRows / outRows outputs long, so that the repeat stays small beside the
// chunk's own second pass (chunk * outRows results). A shrink of long
// columns to a few rows, with columns enlarged many times (2162945x2 to
// 1x46341), otherwise made the first pass of its two columns once per chunk.
const int32_t kChunkOverRowRatio = 16;

// The columns' chunk for this call: kColumnChunk, or longer where the rows
// shrink so much that a straddling strip's first pass would outweigh it.
// 32-bit arithmetic only, as for the strips.
int32_t columnChunk(int32_t inRows, int32_t outRows, int32_t outCols) {
    const int32_t ratio = outRows > 0 ? inRows / outRows : inRows;
    if (ratio > outCols / kChunkOverRowRatio) return outCols;
    const int32_t chunk = kChunkOverRowRatio * ratio > kColumnChunk ? kChunkOverRowRatio * ratio : kColumnChunk;
    return chunk < outCols ? chunk : outCols;
}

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
    return f;
}

int32_t stripDoublesFor(int32_t l2Bytes) {
    int32_t bytes = l2Bytes > 0 ? l2Bytes / 4 : kMaxStripBytes;
    if (bytes > kMaxStripBytes) bytes = kMaxStripBytes;
    if (bytes < kMinStripBytes) bytes = kMinStripBytes;
    return bytes / (int32_t)sizeof(double);
}

// Strip columns, row blocks and plane batches for this job, unless the
// request names them.
void sizeStrips(const ScheduleRequest &request, int32_t l2Bytes, ResizeJob *job) {
    const int32_t stripDoubles = stripDoublesFor(l2Bytes);
    int32_t cols = request.stripCols;
    if (cols <= 0) {
        cols = stripDoubles / job->outRows;
        if (cols < kMinStripCols) cols = kMinStripCols;
    }
    if (cols > job->inCols) cols = job->inCols;
    // A strip holds every input column of each result column it makes.
    if (cols < job->cols.maxCount) cols = job->cols.maxCount;
    job->stripCols = cols;
    int32_t rows = job->outRows, planes = 1;
    const int32_t stripRows = cols > 0 ? stripDoubles / cols : 0;  // rows of one plane's strip
    if (request.rowBlock > 0) {
        rows = request.rowBlock < job->outRows ? request.rowBlock : job->outRows;
        planes = rows > 0 ? stripRows / rows : 1;
    } else if (cols > 0 && job->outRows > kWholeStrips * stripRows) {
        // Row blocks of at least kMinRowBlock rows, for as many planes as a
        // strip then holds.
        planes = stripRows / kMinRowBlock;
        if (planes > job->nPlanes) planes = job->nPlanes;
        if (planes < 1) planes = 1;
        rows = stripRows / planes;
        if (rows < kMinRowBlock) rows = kMinRowBlock;
    }
    if (request.planeBatch > 0) planes = request.planeBatch;
    if (planes > job->nPlanes) planes = job->nPlanes;
    if (planes < 1) planes = 1;
    job->planeBatch = rows < job->outRows ? planes : 1;
    job->rowBlock = rows;
}

// The kernel that runs for isa: the widest one this build holds, up to it.
Isa builtKernel(Isa isa) {
    if (isa == kIsaAvx512 && avx512Built()) return kIsaAvx512;
    if ((isa == kIsaAvx || isa == kIsaAvx512) && avxBuilt()) return kIsaAvx;
    if (isa == kIsaNeon && neonBuilt()) return kIsaNeon;
    if (isa != kIsaScalar && isa != kIsaNeon && sse2Built()) return kIsaSse2;
    return kIsaScalar;
}

// Whether the grouped pass makes the rows' table: only the AVX-512 kernel
// has it, and isa is the kernel that runs.
bool groups(const ResizeJob &job, Isa isa) { return isa == kIsaAvx512 && !job.rows.halves && avx512Groups(job.rows); }

// The first pass of the strip path for the rows' table on the kernel that
// runs (isa), the same on every build that runs that kernel.
FirstPass chooseFirstPass(const ResizeJob &job, Isa isa) {
    if (job.inRows == 1) return kSingleSamplePass;
    // A shrink by two takes its own pass on every kernel; the grouped pass
    // measured slower there.
    if (job.rows.halves) return kHalvingPass;
    if (groups(job, isa)) return kGroupedPass;
    // Enlargements by two take their own pass where the grouped one does
    // not serve them (the grouped pass was measured, on AVX-512, only
    // against the tile), on columns longer than two blocks (16 rows): on
    // shorter ones the ends made one by one outweigh the tile's eight
    // columns side by side (8 rows measured slower, 16 the same).
    if (job.rows.doubles && job.inRows > 2 * kBlock) return kDoublingPass;
    return kTilePass;
}

// Whether a first pass can make the rows' table on the kernel that runs.
bool canMake(FirstPass pass, const ResizeJob &job, Isa isa) {
    switch (pass) {
    case kTilePass: return true;
    case kHalvingPass: return job.rows.halves;
    case kDoublingPass: return job.rows.doubles;
    case kGroupedPass: return groups(job, isa);
    case kSingleSamplePass: return job.inRows == 1;
    }
    return false;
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

Isa preferredKernel(Isa widest) {
#if defined(__i386__) || defined(_M_IX86)
    // Eight vector registers: the AVX-512 kernel spills and measured slower
    // than AVX in both 32-bit builds.
    if (widest == kIsaAvx512) return kIsaAvx;
#endif
    return widest;
}

Isa resizePlanesAs(const ScheduleRequest &request, const double *src, double *dst, int32_t inRows, int32_t inCols,
                   int32_t outRows, int32_t outCols, int32_t nPlanes, ScheduleTaken *taken) {
    // An empty result takes no tables: they are internal to this schedule,
    // and an empty result of a huge A would otherwise ask the host for a
    // table it cannot give.
    if (outRows <= 0 || outCols <= 0 || nPlanes <= 0) {
        if (taken) taken->isa = kIsaScalar, taken->path = kStripPath, taken->firstPass = kTilePass;
        return kIsaScalar;
    }
    ResizeJob job;
    job.src = src;
    job.dst = dst;
    job.inRows = inRows;
    job.inCols = inCols;
    job.outRows = outRows;
    job.outCols = outCols;
    job.nPlanes = nPlanes;
    // One row made one row takes neither the columns' table nor a strip:
    // the kernel walks the table as it sums (Kernel::oneRow); one column
    // made one column likewise takes no rows' table (Kernel::oneColumn). A
    // shrink by two both ways takes the columns' one weight and no strip
    // (Kernel::boxPass). A first pass forced from outside takes the strips.
    const bool forced = request.firstPass != kAnyFirstPass;
    job.path = forced ? kStripPath
               : makesOneRow(inRows, outRows) ? kOneRowPath
               : makesOneColumn(inCols, outCols) ? kOneColumnPath
               : halvesBothWays(inRows, inCols, outRows, outCols) ? kBoxPath
                                                                  : kStripPath;
    // The halving pass reads nothing of its rows' table but the weight.
    const bool halving = (int64_t)inRows == 2 * (int64_t)outRows && (!forced || request.firstPass == kHalvingPass);
    if (job.path == kOneColumnPath) job.rows = Taps();
    else if (halving) buildHalvingTaps(inRows, outRows, &job.rows);
    else buildTaps(inRows, outRows, &job.rows);
    job.cols = Taps();
    if (job.path == kBoxPath) buildHalvingTaps(inCols, outCols, &job.cols);
    else if (job.path == kStripPath) buildTapsChunked(inCols, outCols, columnChunk(inRows, outRows, outCols), &job.cols, &job.colsWalk);
    else if (job.path == kOneColumnPath) buildTaps(inCols, outCols, &job.cols);
    // A request for one kernel always asks, so that it is never narrowed for want of asking.
    // A row or a column made one counts its samples (its first pass's
    // outputs, one per column for a row), and also asks from
    // kAskFromLineOutputs results.
    const bool line = job.path == kOneRowPath || job.path == kOneColumnPath;
    const int64_t firstOutputs = job.path == kOneColumnPath ? (int64_t)inRows * nPlanes
                                                            : (int64_t)outRows * inCols * nPlanes;
    const int64_t lineResults = (int64_t)(job.path == kOneColumnPath ? outRows : outCols) * nPlanes;
    const bool ask = request.isa != kIsaBest || firstOutputs >= kAskFromOutputs ||
                     (line && lineResults >= kAskFromLineOutputs);
    // Only the strips are sized by the cache.
    const CpuFacts cpu = !ask ? baselineCpu() : queryCpu(job.path == kStripPath ? kAskKernelAndCache : kAskKernel);
    job.strip = nullptr;
    if (job.path == kStripPath) {
        sizeStrips(request, cpu.l2Bytes, &job);
        // At most the whole intermediate, which the entry point has checked
        // against the element limit.
        job.strip = (double *)mxCalloc((size_t)job.rowBlock * (size_t)job.stripCols * (size_t)job.planeBatch,
                                       sizeof(double));
    }
    Isa isa = request.isa == kIsaBest ? preferredKernel(cpu.widest) : request.isa;
    if (isa > cpu.widest) isa = cpu.widest;
    // AVX-512 pays where its first pass needs no tile (the halving pass or
    // the grouped one, whatever the call's path). Through the tile its
    // transposes cost per double what AVX's do, and on some processors its
    // wide operations lower the clock: AVX measured faster there.
    // A column made one column has no first pass of the strips (nor a
    // rows' table to ask about): it keeps the kernel, as a row does.
    const bool column = job.path == kOneColumnPath;
    if (request.isa == kIsaBest && isa == kIsaAvx512 && !column && !job.rows.halves && !avx512Groups(job.rows))
        isa = kIsaAvx;
    isa = builtKernel(isa);
    job.firstPass = column ? kTilePass
                    : forced && canMake(request.firstPass, job, isa) ? request.firstPass
                                                                      : chooseFirstPass(job, isa);
    // The passes compute under the module's own state; every host call
    // here runs under the caller's.
    const FloatEnv caller = floatEnvEnter();
    runKernel(isa, job);
    floatEnvLeave(caller);
    if (job.path == kStripPath) mxFree(job.strip);
    if (job.path != kOneRowPath) mxFree(job.cols.allocation);
    if (job.path != kOneColumnPath) mxFree(job.rows.allocation);
    if (taken) taken->isa = isa, taken->path = job.path, taken->firstPass = job.firstPass;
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
