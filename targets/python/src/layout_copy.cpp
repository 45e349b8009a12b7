#include "layout_copy.h"

#include <string.h>

namespace {

// Elements of one 64-byte cache line of doubles.
const int kLine = 8;
// Lines of kLine samples a block of the other two axes holds.
const int64_t kBlockLines = 256;

int64_t magnitude(int64_t v) { return v < 0 ? -v : v; }

// The axis of the smallest stride among those longer than one sample (the
// stride of a one-sample axis means nothing); -1 when every axis is short.
int innermostAxis(const DoubleView &view) {
    int best = -1;
    for (int k = 0; k < 3; ++k) {
        if (view.extent[k] <= 1) continue;
        if (best < 0 || magnitude(view.stride[k]) < magnitude(view.stride[best])) best = k;
    }
    return best;
}

inline void move(const char *from, char *to) { memcpy(to, from, sizeof(double)); }

}  // namespace

// Lines of kLine samples along one axis k are moved at a time, for every
// position of the other two axes in turn: k is the axis along which the
// writes are contiguous when it is long enough, so every written cache
// line is filled whole while kLine read streams advance side by side;
// else (interleaved channels written, three to a pixel) k is the axis
// along which the reads are contiguous, and every read line is used whole
// by kLine write streams. The other two axes are walked in the order of
// the side that is not along k, so those streams advance in memory order.
void copyView(const DoubleView &src, const DoubleView &dst) {
    for (int k = 0; k < 3; ++k)
        if (src.extent[k] == 0) return;
    const int writes = innermostAxis(dst);
    const int reads = innermostAxis(src);
    if (writes < 0) {  // a single sample
        move(src.data, dst.data);
        return;
    }
    const bool alongWrites = reads < 0 || src.extent[writes] >= kLine;
    const int k = alongWrites ? writes : reads;
    const DoubleView &order = alongWrites ? src : dst;
    int outer = (k + 1) % 3, inner = (k + 2) % 3;
    if (magnitude(order.stride[outer]) < magnitude(order.stride[inner]) && order.extent[outer] > 1) {
        const int t = outer;
        outer = inner;
        inner = t;
    }
    const int64_t nk = src.extent[k], no = src.extent[outer], ni = src.extent[inner];
    const int64_t sk = src.stride[k], dk = dst.stride[k];
    // The other two axes a block of positions at a time, every line of k
    // through the block before the next: the block's pages stay in the
    // translation buffer from one line of k to the next.
    const int64_t ib = ni < kBlockLines ? ni : kBlockLines;
    const int64_t ob = kBlockLines / ib > 1 ? kBlockLines / ib : 1;
    for (int64_t o0 = 0; o0 < no; o0 += ob) {
        const int64_t o1 = no - o0 < ob ? no : o0 + ob;
        for (int64_t i0 = 0; i0 < ni; i0 += ib) {
            const int64_t i1 = ni - i0 < ib ? ni : i0 + ib;
            for (int64_t k0 = 0; k0 < nk; k0 += kLine) {
                const int64_t n = nk - k0 < kLine ? nk - k0 : kLine;
                for (int64_t o = o0; o < o1; ++o) {
                    const char *so = src.data + o * src.stride[outer] + k0 * sk;
                    char *d0 = dst.data + o * dst.stride[outer] + k0 * dk;
                    for (int64_t i = i0; i < i1; ++i) {
                        const char *s = so + i * src.stride[inner];
                        char *d = d0 + i * dst.stride[inner];
                        if (n == kLine) {
                            for (int t = 0; t < kLine; ++t) move(s + t * sk, d + t * dk);
                        } else {
                            for (int64_t t = 0; t < n; ++t) move(s + t * sk, d + t * dk);
                        }
                    }
                }
            }
        }
    }
}
