// The compact form of an interpolation table that the passes read: for each
// output sample, the run of input samples it reads and where its weights
// start. Built once per call by the walks that make the records, so that
// every strip of the schedule reads a few bytes per output and never
// rescans records.
#ifndef BOXLERP_TAPS_H
#define BOXLERP_TAPS_H

#include <stdint.h>

#include "table_walk.h"

enum TapKind : int32_t {
    kLerpTaps,  // x[first] * w0 + x[first + count - 1] * w1, count 1 (end repeated) or 2
    kAreaTaps   // +0, then w * x added for count consecutive samples from first
};

struct Span {
    int32_t first;     // first input sample read
    int32_t count;     // input samples read, consecutive (0: a sum of no terms)
    int32_t weightAt;  // index of the output's first weight (lerp: two weights)
};

struct Taps {
    TapKind kind;
    int32_t base;      // the table's output k is span[k - base]: 0 but in a chunk (TapsWalk)
    int32_t outLen;    // outputs held: the whole table's, or a chunk's
    int32_t maxCount;  // the longest span of any output (of the whole table, in a chunk too)
    // halves and doubles are known only of a table made whole (never of a chunk).
    bool halves;       // a shrink by two (shrinksByTwo): output k the sum of samples 2k, 2k + 1, all with weight[0]
    bool doubles;      // lerp to twice the length: inner output k from samples (k - 1) / 2 and the
                       // next, with output 1's weights when k is odd and output 2's when even
    const Span *span;  // [outLen]; none (null) in a halving table of buildHalvingTaps
    const double *weight;
    void *allocation;  // the one host allocation holding both, for mxFree
};

// The one weight of a table that halves: every piece's, the walk's weight of
// a whole piece (walkRatio, 0.5 exactly: shrinksByTwo), which
// buildHalvingTaps stores alone and a table of buildTaps as its first.
static inline double halvingWeight(const Taps &t) { return t.weight[0]; }

// The table for inLen to outLen samples (enlarging when outLen > inLen), in
// compact form, in one host allocation; the caller frees taps->allocation
// with mxFree.
void buildTaps(int32_t inLen, int32_t outLen, Taps *taps);

// The table of a shrink by exactly two (inLen == 2 * outLen, outLen >= 1)
// as the halving pass reads it: halves set and the one weight, the walk's
// own bits, and no spans (span is null). A long column's table would
// otherwise be 20 bytes per output that nothing reads. Same allocation rules.
void buildHalvingTaps(int32_t inLen, int32_t outLen, Taps *taps);

// A table made a chunk of outputs at a time (the columns' table of a long
// row of results: a 2000000-output table would be 56 MB, written on fresh
// pages and read back once). The walk pauses after each chunk and
// continues from its own state, never from a position recomputed from an
// index, so every chunk holds the whole table's spans and bits; weightAt
// counts from the chunk's first weight.
struct TapsWalk {
    int32_t inLen, outLen;  // of the whole table
    int32_t chunk;          // outputs a chunk holds at most
    int64_t capacity;       // weights a chunk holds at most
    bool interpolates;      // a lerp walk (else area, or nothing to walk)
    WalkState state;        // where it paused
};
// The table for inLen to outLen samples in chunks of at most chunk outputs
// (at least 1) in one host allocation, *taps the first chunk and *walk the
// walk paused after it; taps->allocation as buildTaps. A table of one chunk
// is buildTaps's, halves and doubles included. maxCount is a bound when
// there are more chunks: 2 for a lerp, maxWholePieces + 2 for an area walk.
void buildTapsChunked(int32_t inLen, int32_t outLen, int32_t chunk, Taps *taps, TapsWalk *walk);

// The next chunk into the same allocation: the outputs from
// taps->base + taps->outLen on. Computes under the module's state (the
// kernel's: call it from inside the passes) and asks the host for nothing.
void nextTapsChunk(TapsWalk *walk, Taps *taps);

#endif
