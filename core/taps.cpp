// The compact tables, made by the same walks as the records (table_walk.h),
// so their weights are the records' bits.
#include "taps.h"

#include "float_env.h"
#include "hostapi/mex_api.h"
#include "table_alloc.h"
#include "table_walk.h"

namespace {

// Bytes of n spans, rounded up so that the weights after them are aligned.
uint64_t spanBytes(int32_t n) { return ((uint64_t)n * sizeof(Span) + 7u) & ~(uint64_t)7u; }

// Output k of the table is span[k - base].
struct SpanSink {
    Span *span;
    double *weight;
    int32_t base;
    int32_t nWeights;
    int32_t maxCount;
    void lerp(int32_t k, int32_t i0, int32_t i1, double w0, double w1) {
        Span &s = span[k - base];
        s.first = i0;
        s.count = i1 == i0 ? 1 : 2;
        s.weightAt = 2 * (k - base);
        if (s.count > maxCount) maxCount = s.count;
        weight[2 * (k - base)] = w0;
        weight[2 * (k - base) + 1] = w1;
    }
    // Pieces come output by output, each output's samples consecutive.
    void piece(int32_t k, int32_t i, double w) {
        Span &s = span[k - base];
        if (s.count++ == 0) {
            s.first = i;
            s.weightAt = nWeights;
        }
        if (s.count > maxCount) maxCount = s.count;
        weight[nWeights++] = w;
    }
};

// Walks outputs taps->base.. of the chunk's length from where the walk
// paused, under the module's state.
void walkChunk(TapsWalk *walk, Taps *taps) {
    SpanSink sink;
    sink.span = (Span *)taps->span;
    sink.weight = (double *)taps->weight;
    sink.base = taps->base;
    sink.nWeights = 0;
    sink.maxCount = 0;
    const int32_t j0 = taps->base, j1 = taps->base + taps->outLen;
    // An output no piece reaches (or any, when the line is empty) is a sum
    // of no terms: +0.
    for (int32_t k = 0; k < taps->outLen; ++k) sink.span[k].first = 0, sink.span[k].count = 0, sink.span[k].weightAt = 0;
    if (walk->interpolates) walkLerpOutputs(walk->inLen, walk->state, j0, j1, sink);
    else if (walk->outLen <= walk->inLen) walkAreaFrom(walk->inLen, walk->state, j0, j1, sink);
    taps->maxCount = sink.maxCount;
}

// An enlargement of inLen samples by exactly two: past the two ends (one
// sample repeated), outputs alternate between two pairs of weights, each
// pair on the same two samples. The passes make it without a tile.
bool doubles(const Taps &t, int32_t inLen) {
    const int32_t n = t.outLen;
    if (inLen < 2 || (int64_t)n != 2 * (int64_t)inLen) return false;
    for (int32_t k = 1; k + 1 < n; ++k) {
        const Span &s = t.span[k];
        const double *w = t.weight + 2 * (int64_t)k, *like = t.weight + (k % 2 ? 2 : 4);
        if (!(s.count == 2 && s.first == (k - 1) / 2 && w[0] == like[0] && w[1] == like[1])) return false;
    }
    return true;
}

}  // namespace

void buildTapsChunked(int32_t inLen, int32_t outLen, int32_t chunk, Taps *taps, TapsWalk *walk) {
    const bool enlarging = outLen > inLen;
    const int32_t n = outLen > 0 ? outLen : 0;
    const int32_t m = chunk < 1   ? (n < 1 ? n : 1)
                      : chunk < n ? chunk
                                  : n;
    const bool whole = m == n;
    // The capacity and the weights are computed under the module's own
    // state; the allocation is asked for under the caller's.
    const FloatEnv caller = floatEnvEnter();
    walk->inLen = inLen;
    walk->outLen = n;
    walk->chunk = m;
    walk->interpolates = enlarging && inLen > 0;
    walk->state = WalkState();
    // Enlarging: two weights per output; area: one per piece, at most the
    // whole table's and, in a chunk, at most maxWholePieces + 2 per output.
    int64_t capacity = enlarging ? 2 * (int64_t)m : areaCapacity(inLen, outLen);
    int32_t bound = 2;
    if (walk->interpolates) {
        walk->state = walkStart(inLen, outLen, true);
    } else if (!enlarging && n > 0) {
        walk->state = walkStart(inLen, outLen, false);
        const int32_t pieces = maxWholePieces(inLen, outLen);
        bound = pieces < inLen - 2 ? pieces + 2 : inLen;
        if (!whole && (int64_t)m * bound < capacity) capacity = (int64_t)m * bound;
    }
    walk->capacity = capacity;
    void *block = underCallerState(caller, [&] { return allocBytes(spanBytes(m) + (uint64_t)capacity * sizeof(double)); });
    taps->span = (Span *)block;
    taps->weight = (double *)((char *)block + (size_t)spanBytes(m));
    taps->allocation = block;
    taps->kind = walk->interpolates ? kLerpTaps : kAreaTaps;
    taps->base = 0;
    taps->outLen = m;
    walkChunk(walk, taps);
    // A shrink by exactly two, every piece of one weight (shrinksByTwo):
    // the passes make it without a tile and with that weight in every lane.
    taps->halves = whole && shrinksByTwo(inLen, outLen);
    taps->doubles = whole && walk->interpolates && doubles(*taps, inLen);
    if (!whole) taps->maxCount = walk->interpolates ? 2 : bound;
    floatEnvLeave(caller);
}

void nextTapsChunk(TapsWalk *walk, Taps *taps) {
    const int32_t maxCount = taps->maxCount;
    taps->base += taps->outLen;
    const int32_t left = walk->outLen - taps->base;
    taps->outLen = left < walk->chunk ? left : walk->chunk;
    walkChunk(walk, taps);
    taps->maxCount = maxCount;  // the whole table's bound
}

void buildTaps(int32_t inLen, int32_t outLen, Taps *taps) {
    TapsWalk walk;
    buildTapsChunked(inLen, outLen, outLen, taps, &walk);
}

void buildHalvingTaps(int32_t inLen, int32_t outLen, Taps *taps) {
    void *block = allocBytes(sizeof(double));
    const FloatEnv caller = floatEnvEnter();
    // The walk gives every piece of a whole step this weight (walkArea).
    double *weight = (double *)block;
    weight[0] = walkRatio(inLen, outLen);
    taps->kind = kAreaTaps;
    taps->base = 0;
    taps->outLen = outLen;
    taps->maxCount = 2;
    taps->halves = true;
    taps->doubles = false;
    taps->span = nullptr;
    taps->weight = weight;
    taps->allocation = block;
    floatEnvLeave(caller);
}
