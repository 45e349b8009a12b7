// The kernels' entry points, one per instruction set, and the job they
// take: one resize as the kernels take it, the arrays, the compact tables
// and the schedule's choices. Not in the module's interface.
#ifndef BOXLERP_KERNELS_H
#define BOXLERP_KERNELS_H

#include <stdint.h>

#include "taps.h"

// Lines of the first pass computed side by side: one AVX-512 register, two
// AVX ones, four SSE2 or NEON ones.
enum { kBlock = 8 };

// Input samples of the first pass transposed into the tile at a time: 256
// samples of eight lines are 16 KiB, which stay in the first-level cache.
enum { kWindow = 256 };

// The instruction sets a kernel is built for, narrowest first.
enum Isa : int32_t {
    kIsaScalar,
    kIsaSse2,
    kIsaAvx,
    kIsaAvx512,
    kIsaNeon
};

// How a call is made: the strips, or one of the shortcuts that need no
// strip. Chosen once per call by the schedule (schedule.cpp).
enum CallPath : int32_t {
    kStripPath,      // both passes, fused in strips
    kOneRowPath,     // one row made one row: the columns' walk feeds the sums (oneRow, one_line.h)
    kBoxPath,        // a shrink by exactly two both ways: no strip (box_pass.h)
    kOneColumnPath   // one column made one column: the rows' walk feeds the sums (oneColumn, one_line.h)
};

// The first pass of the strip path, chosen once per call by the schedule
// for the rows' table and the kernel that runs. Every kernel makes every
// pass but the grouped one, which only the AVX-512 kernel makes.
enum FirstPass : int32_t {
    kTilePass,          // through the tile: any table
    kHalvingPass,       // a shrink by exactly two (rows.halves): no tile
    kDoublingPass,      // an enlargement by exactly two (rows.doubles): no tile
    kGroupedPass,       // eight outputs of one column at a time (group_pass.h): no tile
    kSingleSamplePass   // lines of one sample (inRows == 1): one load per kWidth lines
};

struct ResizeJob {
    const double *src;
    double *dst;
    double *strip;  // rowBlock x stripCols x planeBatch doubles
    int32_t inRows, inCols, outRows, outCols, nPlanes;
    int32_t stripCols;   // input columns a strip holds: at least cols.maxCount
    int32_t rowBlock;    // result rows of a row block: outRows when the strip is made whole
    int32_t planeBatch;  // planes a row block is made for at a time: 1 when the strip is made whole
    CallPath path;
    FirstPass firstPass;  // on the strip path
    Taps rows, cols;  // cols: on the strip path its first chunk, the strips walk the rest (colsWalk)
    TapsWalk colsWalk;
    // The grouped pass's groups of every row block, made once per call
    // (avx512GroupBytes, after the strip in its block); null where the
    // schedule capped them, and the pass sets them up per row block.
    void *groups;
};

// The kernels, one per instruction set, each defined in its own file
// (kernel_*.cpp). A kernel that this compiler or target cannot build says
// so (its *Built is false), and its resize does nothing and is never
// called: the schedule knows before it chooses a first pass which kernel
// runs.
bool sse2Built();
bool avxBuilt();
bool avx512Built();
bool neonBuilt();
void resizeScalar(const ResizeJob &job);
void resizeSse2(const ResizeJob &job);
void resizeAvx(const ResizeJob &job);
void resizeAvx512(const ResizeJob &job);
void resizeNeon(const ResizeJob &job);
// Whether the AVX-512 kernel's grouped pass makes this row table (false
// where that kernel is not built). Reads the spans: never asked of a
// halving table of buildHalvingTaps.
bool avx512Groups(const Taps &rows);
// Bytes the grouped pass's groups of every row block of this job take,
// with room to align them (0 where that kernel is not built).
int64_t avx512GroupBytes(const ResizeJob &job);

#endif
