// The sizes of the strips: the columns' chunk, the strip's columns, row
// blocks and plane batches, from the second-level cache the processor
// reports. 32-bit arithmetic only: a 64-bit division would need a helper
// from the compiler's runtime on 32-bit x86.
#include "strip_sizes.h"

namespace {

// The strip and the input columns being read stay in the second-level
// cache: a quarter of it, at most 256 KiB (larger strips measured slower on
// a 2 MiB cache).
const int32_t kMaxStripBytes = 256 * 1024;
const int32_t kMinStripBytes = 64 * 1024;
// Two blocks of eight columns for the first pass, where columns allow.
const int32_t kMinStripCols = 2 * kBlock;
// A strip up to four times that is made whole (splitting it measured
// slower); a larger one a row block at a time, of about a strip's worth
// and at least kMinRowBlock rows.
const int32_t kWholeStrips = 4;
const int32_t kMinRowBlock = 256;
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

int32_t stripDoublesFor(int32_t l2Bytes) {
    int32_t bytes = l2Bytes > 0 ? l2Bytes / 4 : kMaxStripBytes;
    if (bytes > kMaxStripBytes) bytes = kMaxStripBytes;
    if (bytes < kMinStripBytes) bytes = kMinStripBytes;
    return bytes / (int32_t)sizeof(double);
}

}  // namespace

int32_t columnChunk(int32_t inRows, int32_t outRows, int32_t outCols) {
    const int32_t ratio = outRows > 0 ? inRows / outRows : inRows;
    if (ratio > outCols / kChunkOverRowRatio) return outCols;
    const int32_t chunk = kChunkOverRowRatio * ratio > kColumnChunk ? kChunkOverRowRatio * ratio : kColumnChunk;
    return chunk < outCols ? chunk : outCols;
}

void sizeStrips(int32_t stripCols, int32_t rowBlock, int32_t planeBatch, int32_t l2Bytes, ResizeJob *job) {
    const int32_t stripDoubles = stripDoublesFor(l2Bytes);
    int32_t cols = stripCols;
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
    if (rowBlock > 0) {
        rows = rowBlock < job->outRows ? rowBlock : job->outRows;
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
    if (planeBatch > 0) planes = planeBatch;
    if (planes > job->nPlanes) planes = job->nPlanes;
    if (planes < 1) planes = 1;
    job->planeBatch = rows < job->outRows ? planes : 1;
    job->rowBlock = rows;
}
