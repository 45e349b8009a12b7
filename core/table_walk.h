// The arithmetic of the tables, written once: the ratio and the step, the
// walk's state, and the walks that make the interpolation tables. The
// records of interp_tables.cpp, the compact spans of taps.cpp (whole or a
// chunk at a time) and the one-line forms of one_line.h and
// one_line_avx.h all start from walkStart and advance the same state. The
// order of every double operation below fixes the last bit of the weights
// (and, near whole numbers, the indices): positions advance by repeated
// addition and are never recomputed from the index. walkAhead makes the
// same sums a block at a time, where it can prove each one equal to the
// addition it stands for, and adds one by one elsewhere.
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

// outLen / inLen: every whole piece's weight in an area walk.
static inline double walkRatio(int32_t inLen, int32_t outLen) { return (double)outLen / (double)inLen; }

// The input length of one output, 1 / ratio: not inLen / outLen, which can
// differ in the last bit.
static inline double walkStep(int32_t inLen, int32_t outLen) { return 1.0 / walkRatio(inLen, outLen); }

// The step as a whole number of samples, or 0 when it is not one. Where it
// is, every area footprint starts and ends on a sample boundary exactly
// (sums of whole numbers below 2^53 are exact), so the general walk makes
// no partial pieces, only whole ones: walkAreaWholeOutputs makes those
// alone.
static inline int32_t wholeStepOf(double step) {
    return step <= 2147483647.0 && step == (double)(int32_t)step ? (int32_t)step : 0;
}

// A shrink by exactly two: the ratio is 0.5 and the step 2, both exact, so
// output k is samples 2k and 2k + 1, each with the one weight 0.5, and no
// partial piece. The halving pass and the box pass rest on this.
static inline bool shrinksByTwo(int32_t inLen, int32_t outLen) {
    return outLen > 0 && (int64_t)inLen == 2 * (int64_t)outLen;
}

// Pieces this short (in input samples) are left out of an area sum.
static const double kMinPiece = 0.001;

// Where a walk stands between two outputs. A walk that pauses (a table made
// a chunk at a time, a line whose middle is made four outputs at a time)
// keeps it and goes on from it.
struct WalkState {
    double ratio;       // walkRatio
    double step;        // walkStep
    int32_t wholeStep;  // wholeStepOf(step): area walks only, else 0
    double pos;         // lerp: the centre of the next output, measured from the centre of input 0
    double start, end;  // area: the footprint of the next output
};

// The state at output 0: a lerp's first centre is step * 0.5 - 0.5 (the
// product first, then the difference); an area's first footprint is
// [0, step).
static inline WalkState walkStart(int32_t inLen, int32_t outLen, bool interpolates) {
    WalkState w;
    w.ratio = walkRatio(inLen, outLen);
    w.step = walkStep(inLen, outLen);
    w.wholeStep = interpolates ? 0 : wholeStepOf(w.step);
    w.pos = interpolates ? w.step * 0.5 - 0.5 : 0.0;
    w.start = 0.0;
    w.end = interpolates ? 0.0 : w.step;
    return w;
}

// One output on: the centre moves by one addition; the next footprint
// begins exactly where this one ended.
static inline void advanceLerp(WalkState &w) { w.pos = w.pos + w.step; }
static inline void advanceArea(WalkState &w) {
    w.start = w.end;
    w.end = w.end + w.step;
}

// 2^(e+1) for x in [2^e, 2^(e+1)), 2^-1022 <= x < 2^960, by arithmetic
// alone (some targets have no string.h to copy bits with): the doubles
// near t = x * 2^53 are 2^(e+1) apart, so x + t rounds to t + 2^(e+1)
// where x is above half that, and to t (the even one) where x is 2^e.
static inline double binadeTop(double x) {
    const double t = x * 0x1p53;
    const double r = (x + t) - t;
    return r > 0.0 ? r : x + x;
}

// The walk's chain x_(i+1) = x_i + step, n links from x_0 = x: out[i] =
// x_(i+1) for i < n, and x_n returned (x when n is 0). The doubles are
// those of the additions one by one; most are made as z + k * d, none
// waiting on the one before, which compilers make several at a time.
//
// Why that is the same: let q lie in [2^e, 2^(e+1)), where the doubles are
// exactly the multiples of u = 2^(e-52) (2^(e+1) among them), so q is one.
// Rounding q + step to a double, while the sum stays below 2^(e+1), is
// rounding it to a multiple of u, which is q plus step rounded to a
// multiple of u: q + d, d the same for every such q, unless step lies half
// way between two multiples of u. Then the sum is half way too, and goes to
// the even multiple; so every sum after the first in the binade is even,
// the one after it is again half way between the same two neighbours, and
// d is the even one of them, the same from the second sum on. Either way
// d = z - y for two consecutive sums y, z both in the binade (their
// difference is exact there), and from z on each sum is the one before
// plus d, as long as that stays below 2^(e+1): if q + step reached
// 2^(e+1), q + d, a multiple of u within u/2 of it, would reach it too. So
// z + k * d, for each k with z + k * d < 2^(e+1), is the k-th sum after z,
// and it is exact (a multiple of u below 2^(e+1)), as is k * d (smaller).
// The test of z + k * d against 2^(e+1) is exact in the same way: where
// the exact value reaches 2^(e+1), so does its rounding. Positions at or
// below zero, outside [2^-1022, 2^960) (binadeTop's range), a step that is
// not positive, the first two links of each binade and the last few of a
// block take the additions one by one.
static inline double walkAhead(double x, double step, double *out, int32_t n) {
    int32_t i = 0;
    while (i < n) {
        if (n - i >= 10 && step > 0.0 && x >= 0x1p-1022 && x < 0x1p960) {
            const double top = binadeTop(x);
            const double y = x + step;
            const double z = y + step;
            out[i] = y;
            out[i + 1] = z;
            i += 2;
            x = z;
            if (z < top) {
                const double d = z - y;
                // The most sums after z that stay below top: (top - z) / d
                // (top - z is exact), near enough, settled by the exact test.
                int32_t r = n - i;
                if (d > 0.0) {
                    const double q = (top - z) / d;
                    if (q < (double)r) r = (int32_t)q;
                }
                while (r > 0 && !(z + (double)r * d < top)) --r;
                for (int32_t k = 1; k <= r; ++k) out[i + k - 1] = z + (double)k * d;
                i += r;
                x = z + (double)r * d;
            }
            continue;  // the next binade
        }
        x = x + step;  // too few links left for a block, or no binade to prove it in
        out[i++] = x;
    }
    return x;
}

// Linear interpolation, end samples repeated, over outputs jBegin..jEnd-1
// alone, from w (the state at jBegin), which is left at jEnd.
// sink.lerp(k, i0, i1, w0, w1) for every output k in order. A caller that
// makes some outputs its own way (oneRow, one_line.h) hands the rest to
// this same walk, from the state its own additions reached.
template <class Sink>
void walkLerpOutputs(int32_t inLen, WalkState &w, int32_t jBegin, int32_t jEnd, Sink &sink) {
    for (int32_t i = jBegin; i < jEnd; ++i) {
        const int32_t f = floorIndex(w.pos);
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
            w1 = w.pos - (double)f;
        }
        sink.lerp(i, i0, i1, 1.0 - w1, w1);
        advanceLerp(w);
    }
}

// Linear interpolation over every output: sink.lerp for every output k in
// order (none when inLen is empty).
template <class Sink>
void walkLerp(int32_t inLen, int32_t outLen, Sink &sink) {
    if (outLen <= 0 || inLen <= 0) return;  // an empty line has no sample a record could name
    WalkState w = walkStart(inLen, outLen, true);
    walkLerpOutputs(inLen, w, 0, outLen, sink);
}

// Upper bound on the pieces of an area walk: two partial pieces per output
// sample plus one per whole input sample. Formed in 64 bits so long lines
// cannot wrap; an empty output (step infinite, outLen * step NaN) has none.
static inline int64_t areaCapacity(int32_t inLen, int32_t outLen) {
    if (outLen <= 0) return 0;
    return 2 * (int64_t)outLen + (int64_t)ceil((double)outLen * walkStep(inLen, outLen));
}

// The most whole pieces an output of a shrink of inLen to outLen can have:
// b1 - b0 <= end - start, which is step plus the rounding of one addition
// (below 2^-23 at positions below 2^31), so step + 2^-21 rounded down.
static inline int32_t maxWholePieces(int32_t inLen, int32_t outLen) {
    const double step = walkStep(inLen, outLen);
    return step < 1e9 ? (int32_t)(step + 0x1p-21) : 2147483647;
}

// Whether every k consecutive outputs of a shrink of inLen to outLen lie
// within a window of `window` samples, from the sample before the first
// one's footprint to the last one's last sample: their footprints span at
// most k steps plus the rounding of k additions (below 2^-22 each at
// positions below 2^31), and the sample before adds one.
static inline bool footprintsFitWindow(int32_t inLen, int32_t outLen, int32_t k, int32_t window) {
    return (double)k * (walkStep(inLen, outLen) + 0x1p-21) + 1.0 < (double)window;
}

// Box filter (area) for outLen <= inLen, the general walk, over outputs
// jBegin..jEnd-1 alone, from w (the state at jBegin), which is left at
// jEnd. sink.piece(k, i, w) for every piece of input sample i in output k,
// outputs in order and each output's samples ascending and consecutive.
// A caller that makes some outputs its own way (oneRow, one_line.h) hands
// the rest to this same walk, from the state its own positions reached.
template <class Sink>
void walkAreaOutputs(int32_t inLen, WalkState &w, int32_t jBegin, int32_t jEnd, Sink &sink) {
    for (int32_t j = jBegin; j < jEnd; ++j) {
        const int32_t b0 = ceilIndex(w.start);  // first sample boundary at or after start
        const int32_t b1 = floorIndex(w.end);   // last sample boundary at or before end
        // Every piece must name a sample of the line. On very long lines the
        // accumulated end can drift past inLen by more than kMinPiece; the
        // piece beyond the last sample covers nothing and is dropped.
        const double d = (double)b0 - w.start;
        if (d > kMinPiece && b0 - 1 >= 0 && b0 - 1 < inLen) sink.piece(j, b0 - 1, d * w.ratio);
        const int32_t wholeEnd = b1 < inLen ? b1 : inLen;
        for (int32_t k = b0 < 0 ? 0 : b0; k < wholeEnd; ++k) sink.piece(j, k, w.ratio);
        const double e = w.end - (double)b1;
        if (e > kMinPiece && b1 >= 0 && b1 < inLen) sink.piece(j, b1, e * w.ratio);
        advanceArea(w);
    }
}

// The general walk over every output.
template <class Sink>
void walkAreaStepwise(int32_t inLen, int32_t outLen, Sink &sink) {
    if (outLen < 1) return;
    WalkState w = walkStart(inLen, outLen, false);
    walkAreaOutputs(inLen, w, 0, outLen, sink);
}

// The shortcut over outputs jBegin..jEnd-1 alone, for a whole step m:
// output j's footprint is [j * m, (j + 1) * m), exactly, so the state needs
// no advancing.
template <class Sink>
void walkAreaWholeOutputs(int32_t inLen, const WalkState &w, int32_t jBegin, int32_t jEnd, Sink &sink) {
    const int32_t m = w.wholeStep;
    int64_t b0 = (int64_t)jBegin * m;
    for (int32_t j = jBegin; j < jEnd && b0 < inLen; ++j, b0 += m) {
        const int32_t wholeEnd = (int32_t)(inLen - b0 > m ? b0 + m : inLen);
        for (int32_t k = (int32_t)b0; k < wholeEnd; ++k) sink.piece(j, k, w.ratio);
    }
}

// The area walk over outputs jBegin..jEnd-1 from w: the shortcut where the
// step is whole (a shrink by a whole factor, halving above all, whose long
// tables then cost a fraction of the general walk), else the general walk.
template <class Sink>
void walkAreaFrom(int32_t inLen, WalkState &w, int32_t jBegin, int32_t jEnd, Sink &sink) {
    if (w.wholeStep > 0) walkAreaWholeOutputs(inLen, w, jBegin, jEnd, sink);
    else walkAreaOutputs(inLen, w, jBegin, jEnd, sink);
}

// The area walk over every output, the shortcut included: the same pieces
// as walkAreaStepwise.
template <class Sink>
void walkArea(int32_t inLen, int32_t outLen, Sink &sink) {
    if (outLen < 1) return;
    WalkState w = walkStart(inLen, outLen, false);
    walkAreaFrom(inLen, w, 0, outLen, sink);
}

#endif
