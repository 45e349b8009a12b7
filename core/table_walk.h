// The walks that make the interpolation tables, written once: the records
// of interp_tables.cpp and the compact spans of taps.cpp are both made from
// them. The order of every double operation below fixes the last bit of the
// weights (and, near whole numbers, the indices): positions advance by
// repeated addition and are never recomputed from the index.
#ifndef BOXLERP_TABLE_WALK_H
#define BOXLERP_TABLE_WALK_H

#include <math.h>
#include <stdint.h>

// floor and ceil of a position, as 32-bit indices. Positions lie within
// [-1, 2^31), where converting to an integer truncates exactly, so these
// give the bits of (int32_t)floor(x) and (int32_t)ceil(x) without a call
// into the C library per output.
static inline int32_t floorIndex(double x) {
    const int32_t t = (int32_t)x;
    return (double)t > x ? t - 1 : t;
}
static inline int32_t ceilIndex(double x) {
    const int32_t t = (int32_t)x;
    return (double)t < x ? t + 1 : t;
}

// Linear interpolation, end samples repeated, over outputs jBegin..jEnd-1
// alone: pos is the centre of output jBegin as the walk from output 0
// holds it there (measured from the centre of input 0), and is left as
// that of jEnd. sink.lerp(k, i0, i1, w0, w1) for every output k in order.
// A caller that makes some outputs its own way (oneRow, one_line.h) hands the
// rest to this same walk, from the position its own additions reached.
template <class Sink>
void walkLerpOutputs(int32_t inLen, double step, int32_t jBegin, int32_t jEnd, double &pos, Sink &sink) {
    for (int32_t i = jBegin; i < jEnd; ++i) {
        const int32_t f = floorIndex(pos);
        int32_t i0, i1;
        double w1;
        if (f < 0) {
            i0 = i1 = 0;
            w1 = 0.0;
        } else if (f >= inLen - 1) {
            i0 = i1 = inLen - 1;
            w1 = 0.0;
        } else {
            // A whole-number position stays an inner record with weight1 == 0.
            i0 = f;
            i1 = f + 1;
            w1 = pos - (double)f;
        }
        sink.lerp(i, i0, i1, 1.0 - w1, w1);
        pos = pos + step;
    }
}

// step of a linear interpolation, and the centre of its output 0.
static inline double lerpStep(int32_t inLen, int32_t outLen) {
    const double ratio = (double)outLen / (double)inLen;
    return 1.0 / ratio;  // not inLen / outLen: they can differ in the last bit
}
static inline double lerpFirstPosition(double step) { return step * 0.5 - 0.5; }

// Linear interpolation over every output: sink.lerp for every output k in
// order (none when inLen is empty).
template <class Sink>
void walkLerp(int32_t inLen, int32_t outLen, Sink &sink) {
    if (outLen <= 0 || inLen <= 0) return;  // an empty line has no sample a record could name
    const double step = lerpStep(inLen, outLen);
    double pos = lerpFirstPosition(step);
    walkLerpOutputs(inLen, step, 0, outLen, pos, sink);
}

// outLen / inLen: every whole piece's weight in an area walk.
static inline double areaRatio(int32_t inLen, int32_t outLen) { return (double)outLen / (double)inLen; }

// A shrink by exactly two: the ratio is 0.5 and the step 2, both exact, so
// the walk takes its whole-step shortcut and output k is samples 2k and
// 2k + 1, each with the one weight 0.5, with no partial piece. The halving
// pass and the box pass rest on this.
static inline bool shrinksByTwo(int32_t inLen, int32_t outLen) {
    return outLen > 0 && (int64_t)inLen == 2 * (int64_t)outLen;
}

// Pieces this short (in input samples) are left out of an area sum.
static const double kMinPiece = 0.001;

// Upper bound on the pieces of an area walk: two partial pieces per output
// sample plus one per whole input sample. Formed in 64 bits so long lines
// cannot wrap; an empty output (step infinite, outLen * step NaN) has none.
static inline int64_t areaCapacity(int32_t inLen, int32_t outLen) {
    if (outLen <= 0) return 0;
    const double step = 1.0 / ((double)outLen / (double)inLen);
    return 2 * (int64_t)outLen + (int64_t)ceil((double)outLen * step);
}

// The most whole pieces an output of a shrink of inLen to outLen can have:
// b1 - b0 <= end - start, which is step plus the rounding of one addition
// (below 2^-23 at positions below 2^31), so step + 2^-21 rounded down.
static inline int32_t maxWholePieces(int32_t inLen, int32_t outLen) {
    const double step = 1.0 / areaRatio(inLen, outLen);
    return step < 1e9 ? (int32_t)(step + 0x1p-21) : 2147483647;
}

// Box filter (area) for outLen <= inLen, the general walk, over outputs
// jBegin..jEnd-1 alone: [start, end) is the footprint of output jBegin as
// the walk from output 0 holds it there, and is left as that of jEnd.
// sink.piece(k, i, w) for every piece of input sample i in output k,
// outputs in order and each output's samples ascending and consecutive.
// A caller that makes some outputs its own way (oneRow, one_line.h) hands the
// rest to this same walk, from the state its own positions reached.
template <class Sink>
void walkAreaOutputs(int32_t inLen, double ratio, double step, int32_t jBegin, int32_t jEnd, double &start,
                     double &end, Sink &sink) {
    for (int32_t j = jBegin; j < jEnd; ++j) {
        const int32_t b0 = ceilIndex(start);  // first sample boundary at or after start
        const int32_t b1 = floorIndex(end);   // last sample boundary at or before end
        // Every piece must name a sample of the line. On very long lines the
        // accumulated end can drift past inLen by more than kMinPiece; the
        // piece beyond the last sample covers nothing and is dropped.
        const double d = (double)b0 - start;
        if (d > kMinPiece && b0 - 1 >= 0 && b0 - 1 < inLen) sink.piece(j, b0 - 1, d * ratio);
        const int32_t wholeEnd = b1 < inLen ? b1 : inLen;
        for (int32_t k = b0 < 0 ? 0 : b0; k < wholeEnd; ++k) sink.piece(j, k, ratio);
        const double e = end - (double)b1;
        if (e > kMinPiece && b1 >= 0 && b1 < inLen) sink.piece(j, b1, e * ratio);
        // The next footprint begins exactly where this one ended.
        start = end;
        end = end + step;
    }
}

// The general walk over every output: the footprint of output 0 is
// [0, step), and each next one starts where the last ended.
template <class Sink>
void walkAreaStepwise(int32_t inLen, int32_t outLen, Sink &sink) {
    if (outLen < 1) return;
    const double ratio = areaRatio(inLen, outLen);
    const double step = 1.0 / ratio;
    double start = 0.0;
    double end = step;
    walkAreaOutputs(inLen, ratio, step, 0, outLen, start, end, sink);
}

// The shortcut of walkArea below over outputs jBegin..jEnd-1 alone, for a
// whole step m: output j's footprint is [j * m, (j + 1) * m), exactly.
template <class Sink>
void walkAreaWholeOutputs(int32_t inLen, double ratio, int32_t m, int32_t jBegin, int32_t jEnd, Sink &sink) {
    int64_t b0 = (int64_t)jBegin * m;
    for (int32_t j = jBegin; j < jEnd && b0 < inLen; ++j, b0 += m) {
        const int32_t wholeEnd = (int32_t)(inLen - b0 > m ? b0 + m : inLen);
        for (int32_t k = (int32_t)b0; k < wholeEnd; ++k) sink.piece(j, k, ratio);
    }
}

// The same pieces, with a shortcut for a whole step (a shrink by a whole
// factor, halving above all): there every footprint starts and ends on a
// sample boundary exactly, since sums of whole numbers below 2^53 are exact,
// so the general walk makes no partial pieces and only these whole ones.
// Long tables of such shrinks then cost a fraction of the general walk.
template <class Sink>
void walkArea(int32_t inLen, int32_t outLen, Sink &sink) {
    if (outLen < 1) return;
    const double ratio = areaRatio(inLen, outLen);
    const double step = 1.0 / ratio;
    if (!(step <= 2147483647.0 && step == (double)(int32_t)step)) {
        walkAreaStepwise(inLen, outLen, sink);
        return;
    }
    walkAreaWholeOutputs(inLen, ratio, (int32_t)step, 0, outLen, sink);
}

#endif
