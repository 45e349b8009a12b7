// Footprints: outputs taken at a time and the input samples they read. A
// window is the footprint of first-pass outputs (tile_pass.h), a strip that
// of result columns (resize_kernel.h).
#ifndef BOXLERP_FOOTPRINT_H
#define BOXLERP_FOOTPRINT_H

#include <stdint.h>

#include "taps.h"

namespace {

// Outputs kFirst..kEnd-1 and their footprint, the inputs lo..lo+n-1 they
// read, found from kFirst on while they fit limit samples. An output whose
// span is longer than limit has a footprint of its own (n > limit). A
// window is the footprint of first-pass outputs (limit kWindow), a strip
// that of result columns (limit stripCols).
struct Footprint {
    int32_t kFirst, kEnd, lo, n;
};

inline Footprint nextFootprint(const Taps &t, int32_t k, int32_t kEnd, int32_t limit) {
    const Span *s = t.span;
    Footprint w;
    w.kFirst = k;
    w.lo = s[k].first;
    int32_t hi = s[k].first + s[k].count;
    int32_t j = k + 1;
    if (s[k].count <= limit) {
        for (; j < kEnd; ++j) {
            if (s[j].count == 0) continue;  // reads nothing
            const int32_t e = s[j].first + s[j].count;
            if (s[j].first < w.lo || e - w.lo > limit) break;
            if (e > hi) hi = e;
        }
    }
    w.kEnd = j;
    w.n = hi - w.lo;
    return w;
}

}  // namespace

#endif
