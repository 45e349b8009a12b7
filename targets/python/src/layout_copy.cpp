#include "layout_copy.h"

#include <stdlib.h>
#include <string.h>

namespace {

// Edge of a tile along the two axes that are tiled.
const int64_t kTile = 32;
// An axis this short (a colour axis) is walked whole inside every tile.
const int64_t kShortAxis = 8;

int64_t magnitude(int64_t v) { return v < 0 ? -v : v; }

// The axis with the smallest stride in view, among those not excluded and
// longer than kShortAxis; -1 when there is none.
int innermostLongAxis(const DoubleView &view, int excluded) {
    int best = -1;
    for (int k = 0; k < 3; ++k) {
        if (k == excluded || view.extent[k] <= kShortAxis) continue;
        if (best < 0 || magnitude(view.stride[k]) < magnitude(view.stride[best])) best = k;
    }
    return best;
}

inline void move(const char *from, char *to) { memcpy(to, from, sizeof(double)); }

}  // namespace

void copyView(const DoubleView &src, const DoubleView &dst) {
    for (int k = 0; k < 3; ++k)
        if (src.extent[k] == 0) return;
    // a: the writes' innermost axis; b: the reads'. Tiles of a x b keep
    // both sides in cache; the third axis r is walked whole inside a tile
    // when it is short (interleaved channels), else outside.
    int a = innermostLongAxis(dst, -1);
    int b = a < 0 ? -1 : innermostLongAxis(src, a);
    if (a < 0 || b < 0) {
        // At most one long axis: any order reads and writes each line once.
        a = 0;
        b = 1;
    }
    const int r = 3 - a - b;
    const int64_t na = src.extent[a], nb = src.extent[b], nr = src.extent[r];
    const bool rInside = nr <= kShortAxis;
    const int64_t rOuter = rInside ? 1 : nr;
    const int64_t rInner = rInside ? nr : 1;
    for (int64_t ro = 0; ro < rOuter; ++ro) {
        for (int64_t b0 = 0; b0 < nb; b0 += kTile) {
            const int64_t b1 = b0 + kTile < nb ? b0 + kTile : nb;
            for (int64_t a0 = 0; a0 < na; a0 += kTile) {
                const int64_t a1 = a0 + kTile < na ? a0 + kTile : na;
                for (int64_t ri = 0; ri < rInner; ++ri) {
                    const int64_t rk = ro + ri;
                    const char *sr = src.data + rk * src.stride[r];
                    char *dr = dst.data + rk * dst.stride[r];
                    for (int64_t ib = b0; ib < b1; ++ib) {
                        const char *s = sr + ib * src.stride[b] + a0 * src.stride[a];
                        char *d = dr + ib * dst.stride[b] + a0 * dst.stride[a];
                        for (int64_t ia = a0; ia < a1; ++ia) {
                            move(s, d);
                            s += src.stride[a];
                            d += dst.stride[a];
                        }
                    }
                }
            }
        }
    }
}
