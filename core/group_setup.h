// The grouped pass's groups (group_pass.h): which tables it serves, and
// each group of eight neighbouring outputs made from the rows' table once,
// its picks, weights and masks, before any column is read. Part of the
// AVX-512 kernel: internal linkage, compiled after its instruction set has
// been enabled.
#ifndef BOXLERP_GROUP_SETUP_H
#define BOXLERP_GROUP_SETUP_H

#include <stddef.h>
#include <stdint.h>

#include "kernels.h"
#include "lanes.h"

namespace {

#if defined(BOXLERP_LANE_AVX512)
struct GroupSetUp {
    enum {
        kOutputs = 8,
        kSpan = 32,
        kMaxTaps = 4
    };

    static bool fits(const Taps &t) {
        if (t.maxCount > kMaxTaps) return false;
        const Span *s = t.span;
        for (int32_t k = 0; k < t.outLen; ++k) {
            if (s[k].count == 0) return false;
            const int32_t last = t.outLen - k > kOutputs ? k + kOutputs - 1 : t.outLen - 1;
            if (s[last].first + s[last].count - s[k].first > kSpan) return false;
        }
        return true;
    }

    struct Group {
        alignas(64) int64_t index[kMaxTaps][kOutputs];  // per tap, each lane's sample from b
        alignas(64) double weight[kMaxTaps][kOutputs];
        int32_t shift[kMaxTaps];   // shifted groups: tap c of lane q is sample b + shift[c] + q
        __mmask8 has[kMaxTaps];    // the lanes whose output has the tap
        __mmask8 upper[kMaxTaps];  // the lanes whose sample of the tap is b + 16 or later
        __mmask8 load[4];          // samples b + 8r..b + 8r + 7 that exist
        __mmask8 out;              // outputs that exist
        bool shifted;              // every tap a run of neighbouring samples: loads, no picks
        // A run: shifted, with eight outputs, each with every tap c of the
        // group's longest, which lane q reads at b + c + q, as at ratios
        // near one. Samples b..b+7 and b+8..b+15 (next: those that exist)
        // then make every tap, and the next group of a run of runs starts
        // where the second register does (chained: it takes that register).
        bool run, chained;
        __mmask8 next;
        int32_t b, taps, regs, k;  // regs: registers of samples read, 2 or 4
    };
    enum { kGroupBytes = sizeof(Group) };

    template <TapKind K>
    static void setUp(const Taps &t, int32_t k, int32_t k1, int32_t inRows, Group *g) {
        const int32_t nOut = k1 - k < kOutputs ? k1 - k : kOutputs;
        const int32_t b = t.span[k].first;
        for (int c = 0; c < kMaxTaps; ++c) {
            g->has[c] = 0, g->upper[c] = 0;
            for (int q = 0; q < kOutputs; ++q) g->index[c][q] = 0, g->weight[c][q] = 0.0;
        }
        int32_t taps = K == kLerpTaps ? 2 : 0, end = 0;
        for (int32_t q = 0; q < nOut; ++q) {
            const Span s = t.span[k + q];
            const double *w = t.weight + s.weightAt;
            if (s.first + s.count - b > end) end = s.first + s.count - b;
            const int32_t n = K == kLerpTaps ? 2 : s.count;
            for (int32_t c = 0; c < n; ++c) {
                // An enlarging output reads its span's first and last sample.
                g->index[c][q] = K == kLerpTaps ? s.first + c * (s.count - 1) - b : s.first + c - b;
                g->weight[c][q] = w[c];
                g->has[c] = (__mmask8)(g->has[c] | (1u << q));
            }
            if (K == kAreaTaps && s.count > taps) taps = s.count;
        }
        markShifted(g);
        g->run = g->shifted && nOut == kOutputs;
        for (int c = 0; c < (K == kLerpTaps ? 2 : taps); ++c) g->run = g->run && g->has[c] == 0xff && g->shift[c] == c;
        g->chained = false;
        const int32_t after = inRows - b - kOutputs;
        g->next = (__mmask8)(after >= 8 ? 0xffu : after > 0 ? (1u << after) - 1u
                                                            : 0u);
        // A pick reads the low four bits of its index; the fifth says which
        // pair of registers.
        for (int c = 0; c < kMaxTaps; ++c)
            for (int q = 0; q < kOutputs; ++q)
                if (g->index[c][q] >= 16) g->upper[c] = (__mmask8)(g->upper[c] | (1u << q)), g->index[c][q] -= 16;
        const int32_t left = inRows - b;
        for (int r = 0; r < 4; ++r) {
            const int32_t n = left - 8 * r;
            g->load[r] = (__mmask8)(n >= 8  ? 0xffu
                                    : n > 0 ? (1u << n) - 1u
                                            : 0u);
        }
        g->out = (__mmask8)((1u << nOut) - 1u);
        g->b = b;
        g->taps = taps;
        g->regs = end > 16 ? 4 : 2;
        g->k = k;
    }

    // Shifted: each tap's lanes read neighbouring samples in lane order, as
    // at ratios near one, so one masked load makes the tap (its lanes
    // without the tap are not read: a load so masked reads nothing there).
    static void markShifted(Group *g) {
        g->shifted = true;
        for (int c = 0; c < kMaxTaps; ++c) {
            int32_t first = -1;
            for (int q = 0; q < kOutputs; ++q) {
                if (!(g->has[c] & (1u << q))) continue;
                if (first < 0) first = q;
                if (g->index[c][q] - q != g->index[c][first] - first) g->shifted = false;
            }
            g->shift[c] = first < 0 ? 0 : (int32_t)g->index[c][first] - first;
        }
    }

    // The groups of result rows k0..k1-1 (a row block), from g on.
    template <TapKind K>
    static void setUpAll(const ResizeJob &job, int32_t k0, int32_t k1, Group *g) {
        Group *first = g;
        for (int32_t k = k0; k < k1; k += kOutputs, ++g) setUp<K>(job.rows, k, k1, job.inRows, g);
        chain(first, (int32_t)(g - first));
    }

    // Groups 0..n-1, applied in that order: each run that starts where the
    // run before it ends takes that one's second register. The first of
    // them takes none (each application of them starts afresh).
    static void chain(Group *g, int32_t n) {
        for (int32_t i = 1; i < n; ++i) g[i].chained = g[i - 1].run && g[i].run && g[i].b == g[i - 1].b + kOutputs;
    }

    // Every row block's groups, once per call, where the schedule took
    // room for them (job.groups): row block i's start at group i * perBlock.
    static int32_t perBlock(const ResizeJob &job) { return (job.rowBlock + kOutputs - 1) / kOutputs; }
    static Group *callGroups(const ResizeJob &job) {
        return (Group *)(((uintptr_t)job.groups + 63) & ~(uintptr_t)63);
    }
    static void build(const ResizeJob &job) {
        if (!job.groups) return;
        for (int32_t k0 = 0; k0 < job.outRows; k0 += job.rowBlock) {
            const int32_t k1 = job.outRows - k0 > job.rowBlock ? k0 + job.rowBlock : job.outRows;
            Group *g = callGroups(job) + (ptrdiff_t)(k0 / job.rowBlock) * perBlock(job);
            if (job.rows.kind == kLerpTaps) setUpAll<kLerpTaps>(job, k0, k1, g);
            else setUpAll<kAreaTaps>(job, k0, k1, g);
        }
    }
};
#endif

}  // namespace

#endif
