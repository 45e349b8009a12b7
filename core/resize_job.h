// One resize as the kernels take it: the arrays, the compact tables and the
// schedule. Not in the module's interface.
#ifndef BOXLERP_RESIZE_JOB_H
#define BOXLERP_RESIZE_JOB_H

#include <stdint.h>

#include "taps.h"

// Lines of the first pass computed side by side: one AVX-512 register, two
// AVX ones, four SSE2 or NEON ones.
enum { kBlock = 8 };

// Input samples of the first pass transposed into the tile at a time: 256
// samples of eight lines are 16 KiB, which stay in the first-level cache.
enum { kWindow = 256 };

// The instruction sets a kernel is built for, narrowest first.
enum Isa : int32_t { kIsaScalar, kIsaSse2, kIsaAvx, kIsaAvx512, kIsaNeon };

struct ResizeJob {
    const double *src;
    double *dst;
    double *strip;  // outRows x stripCols doubles, or blockRows x stripCols x blockPlanes when blocked
    int32_t inRows, inCols, outRows, outCols, nPlanes;
    int32_t stripCols;  // input columns a strip holds: at least cols.maxCount
    int32_t blockRows;  // result rows a strip is made of at a time
    int32_t blockPlanes;  // planes a block is made for at a time, when blocked (else 1)
    bool rowsGrouped;     // the AVX-512 kernel makes the first pass without the tile
    Taps rows, cols;
};

// The whole schedule with one instruction set, each defined in its own file
// (kernel_*.cpp). One that this compiler or target cannot build does nothing
// and returns false.
bool resizeScalar(const ResizeJob &job);
bool resizeSse2(const ResizeJob &job);
bool resizeAvx(const ResizeJob &job);
bool resizeAvx512(const ResizeJob &job);
// Whether the AVX-512 kernel makes this row table's first pass without the
// tile (false where that kernel is not built).
bool avx512SkipsTheTile(const Taps &rows);
bool resizeNeon(const ResizeJob &job);

#endif
