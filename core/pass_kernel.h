// Applies part of an interpolation table to many lines at once. Used by the
// pass and by the fused resize; not part of the module's interface.
#ifndef BOXLERP_PASS_KERNEL_H
#define BOXLERP_PASS_KERNEL_H

#include <stddef.h>
#include <stdint.h>

#include "boxlerp_core.h"

// Where the lines come from and where their outputs go: sample i of line l
// is src[l * srcStride + i - sampleBase]; output sample k of line l is
// dst[(k - kBegin) * dstStride + l * dstLineStride].
struct LineSet {
    const double *src;
    ptrdiff_t srcStride;
    int32_t sampleBase;
    int32_t nLines;
    double *dst;
    ptrdiff_t dstStride;
    ptrdiff_t dstLineStride;  // 1 for a transposed result
};

// Computes output samples kBegin..kEnd-1 of every line from the records that
// name them (records[0..count), in table order), with the very operations
// and order of the straightforward pass: enlarging assigns x0*w0 + x1*w1,
// area adds w*x onto the destination's value record by record.
// dstIsZero: the destination is taken to hold +0 and is never read (except
// output kBegin when continued: it holds a sum begun by an earlier call);
// every output of the range is written. Otherwise area outputs add onto
// dst, and outputs no record names are left as they are.
// wide: AVX may be used (see avxUsable); the bits are the same either way.
void applyRecords(const InterpInfo *records, int32_t count, bool enlarging, int32_t kBegin, int32_t kEnd,
                  bool dstIsZero, bool continued, const LineSet &lines, bool wide);

// A run of consecutive records of a table whose inputs lie within a span of
// samples, and the outputs they produce. An output whose records do not fit
// one run is shared with the next, which continues its sum.
struct RecordRun {
    int32_t first, end;    // records first..end-1
    int32_t lo, hi;        // the lowest and highest input sample they read
    int32_t kFirst, kEnd;  // outputs kFirst..kEnd-1
    bool continued;        // output kFirst already holds part of its sum
    int32_t kResume;       // where the next run starts,
    bool resumeContinued;  // and whether it continues that output
};

// Sets up the run before the first one, for outputs from kBegin on.
void startRuns(RecordRun *run, int32_t kBegin, bool continued);

// Moves to the next run: the records after the current one while their
// inputs stay within maxSpan samples (one record always fits) and their
// outputs within maxOutputs. Ends runs at output kEnd; false when done.
bool nextRun(const InterpInfo *records, int32_t count, bool enlarging, int32_t kEnd, int32_t maxSpan,
             int32_t maxOutputs, RecordRun *run);

#endif
