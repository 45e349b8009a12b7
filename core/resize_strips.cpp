// Both passes fused in strips of columns. Two whole passes would write the
// intermediate to memory and read it back, and would write the result column
// segment by column segment all over it. Here a run of result columns is
// made at a time: the first pass resamples just the input columns those
// need (a contiguous block of the input) into a strip that stays in cache,
// and the second pass turns the strip into those result columns (a
// contiguous block of the result). Each output is still formed exactly as
// the two whole passes form it: the first pass treats every column on its
// own, and the strip holds the very intermediate values the second pass
// reads. Columns shared by neighbouring runs are simply made twice.
#include "boxlerp_core.h"
#include "hostapi/mex_api.h"
#include "pass_kernel.h"

// About 1 MiB of strip: inside a core's second-level cache.
static const int64_t kStripDoubles = 128 * 1024;

int32_t stripColsFor(int32_t outRows, int32_t inCols) {
    int64_t cols = outRows > 0 ? kStripDoubles / outRows : inCols;
    // Every record of an enlarging table reads two neighbouring columns.
    if (cols < 2) cols = 2;
    return cols < inCols ? (int32_t)cols : inCols;
}

void resizePlanes(const double *src, double *dst, double *strip, int32_t stripCols, int32_t inRows,
                  int32_t inCols, int32_t outRows, int32_t outCols, int32_t nPlanes) {
    int32_t rowCount = 0, colCount = 0;
    const bool rowsUp = outRows > inRows, colsUp = outCols > inCols;
    InterpInfo *rowTable = rowsUp ? interpInfoUp(inRows, outRows, &rowCount) : interpInfoDn(inRows, outRows, &rowCount);
    InterpInfo *colTable = colsUp ? interpInfoUp(inCols, outCols, &colCount) : interpInfoDn(inCols, outCols, &colCount);
    if (outRows > 0 && stripCols > 0) {
        for (int32_t p = 0; p < nPlanes; ++p) {
            const double *a = src + (ptrdiff_t)p * inRows * inCols;
            double *b = dst + (ptrdiff_t)p * outRows * outCols;
            RecordRun run;
            startRuns(&run, 0, false);
            while (nextRun(colTable, colCount, colsUp, outCols, stripCols, outCols, &run)) {
                const int32_t span = run.first < run.end ? run.hi - run.lo + 1 : 0;
                // First pass over input columns lo..hi: the strip holds, for
                // every result row, those columns of the intermediate.
                LineSet columns;
                columns.src = a + (ptrdiff_t)run.lo * inRows;
                columns.srcStride = inRows;
                columns.sampleBase = 0;
                columns.nLines = span;
                columns.dst = strip;
                columns.dstStride = span;
                applyRecords(rowTable, rowCount, rowsUp, 0, outRows, true, false, columns);
                // Second pass: each result row is a line of the strip, from
                // column lo on; its outputs are result columns kFirst.. .
                LineSet rows;
                rows.src = strip;
                rows.srcStride = span;
                rows.sampleBase = run.lo;
                rows.nLines = outRows;
                rows.dst = b + (ptrdiff_t)run.kFirst * outRows;
                rows.dstStride = outRows;
                applyRecords(colTable + run.first, run.end - run.first, colsUp, run.kFirst, run.kEnd, true,
                             run.continued, rows);
            }
        }
    }
    mxFree(colTable);
    mxFree(rowTable);
}
