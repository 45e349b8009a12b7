// The rules by which the schedule (schedule.cpp) chooses the kernel and the
// first pass for the shape of a job's work: the kernels this build holds,
// where AVX measured faster than full-width AVX-512, and the first pass for
// the rows' table on the kernel that runs.
#include "kernel_choice.h"

namespace {

// On AVX-512 the doubling pass comes before the grouped one from columns
// longer than 64 rows (about a copy, where the grouped pass measured four
// times that); up to 64 rows, a column of four runs of AVX-512's doubling or
// fewer, the grouped pass measured faster (64x64x1000 x2: 8.8 ms against
// 9.4-10.0 on Zen 5).
const int32_t kDoublingBeforeGroups = 64;
bool doublingFirst(const ResizeJob &job, Isa isa) {
    return doublingTakes(job) && (isa != kIsaAvx512 || job.inRows > kDoublingBeforeGroups);
}

// Whether the grouped pass makes the rows' table: only the AVX-512 kernel
// has it, and isa is the kernel that runs.
bool groups(const ResizeJob &job, Isa isa) { return isa == kIsaAvx512 && !job.rows.halves && avx512Groups(job.rows); }

// Where full-width AVX-512 units still lose to AVX, measured on Zen 5, by
// the shape of the work, whatever the first pass: columns of at most 64
// input rows (many small planes: 32 rows AVX 26-46% faster at x0.7, x1.5
// and x2; 64 rows 6-12% at x0.5, x1.5 and x2; 128 the same), and a 2x2 box
// of columns so long that AVX's box pass makes them at about a copy, where
// AVX-512's stays some 1.2x above it (from 8000 rows on: 12000 AVX 8%
// faster, 100000 15-20%; AVX-512 ahead up to 6000, by 30% at 2000).
const int32_t kShortColumn = 64, kLongBoxColumn = 8192;

// Whether every eight neighbouring outputs of the rows' table read at most
// 16 samples: the grouped pass then reads two registers of samples per
// column, not four.
bool eightReadSixteen(const Taps &t) {
    const Span *s = t.span;
    for (int32_t k = 0; k < t.outLen; ++k) {
        const int32_t last = t.outLen - k > 8 ? k + 7 : t.outLen - 1;
        if (s[last].first + s[last].count - s[k].first > 16) return false;
    }
    return true;
}

// In 32-bit code, eight vector registers, where AVX-512 measured faster
// than AVX on full-width units (Zen 5, both 32-bit builds, whole calls
// against the Linux module): the halving and box passes (512x512x200 x0.5
// 1.1x against 1.8x on AVX, 2160x3840x3 x0.5 0.9-1.1x against 1.4x), and
// the grouped pass where eight outputs read at most 16 samples (999/1000,
// 2/3, 0.6, 0.8, x1.5: 10-30% faster). Where they read more (x0.45, x0.37:
// four registers of samples and up to four picks per column) it spills and
// measured 10-30% slower (a group applied to one or two columns at a time
// slower still), the tile (its 8x8 transposes want sixteen) up to
// twice as slow, and the doubling pass 4-10% slower. A row or a column
// made one takes its eight-lane forms (x0.3 1.35x the Linux module against
// 1.85x on AVX, x0.7 1.45x against 2.3x). Elsewhere (Intel, where AVX-512 measured
// slower in 32-bit code; Zen 4, not measured) AVX, as it always was.
bool avx512In32BitCode(const ResizeJob &job, bool wideTile) {
    if (!wideTile) return false;
    if (job.path == kBoxPath || job.path == kOneRowPath || job.path == kOneColumnPath) return true;
    if (job.path != kStripPath) return false;
    switch (chooseFirstPass(job, kIsaAvx512)) {
    case kHalvingPass: return true;
    case kGroupedPass: return eightReadSixteen(job.rows);
    case kDoublingPass:
    case kTilePass:
    case kSingleSamplePass: return false;
    }
    return false;
}

}  // namespace

Isa builtKernel(Isa isa) {
    if (isa == kIsaAvx512 && avx512Built()) return kIsaAvx512;
    if ((isa == kIsaAvx || isa == kIsaAvx512) && avxBuilt()) return kIsaAvx;
    if (isa == kIsaNeon && neonBuilt()) return kIsaNeon;
    if (isa != kIsaScalar && isa != kIsaNeon && sse2Built()) return kIsaSse2;
    return kIsaScalar;
}

// Enlargements by two take their own pass on every kernel, on columns
// longer than two blocks (16 rows): on shorter ones the ends made one by one
// outweigh the tile's eight columns side by side (8 rows measured slower,
// 16 the same).
bool doublingTakes(const ResizeJob &job) { return job.rows.doubles && job.inRows > 2 * kBlock; }

// AVX-512 pays where its first pass needs no tile (the halving pass, the
// doubling or the grouped one, whatever the call's path). Through the tile,
// where its 512-bit operations are split in two (Zen 4) its transposes cost
// per double what AVX's do, and on Intel's server cores its wide operations
// lower the clock: AVX measured faster there. Full-width units keep AVX-512
// for the tile too, but not for the shapes where AVX measured faster on
// them. A column made one column has no first pass of the strips (nor a
// rows' table to ask about): it keeps the kernel, as a row does.
bool avxInsteadOfAvx512(const ResizeJob &job, bool wideTile, bool eightRegisters) {
    if (eightRegisters && !avx512In32BitCode(job, wideTile)) return true;
    if (wideTile) {
        const bool strips = job.path == kStripPath || job.path == kBoxPath;
        return (strips && job.inRows <= kShortColumn) || (job.path == kBoxPath && job.inRows >= kLongBoxColumn);
    }
    const bool noTile = job.rows.halves || doublingTakes(job) || avx512Groups(job.rows);
    return job.path != kOneColumnPath && !noTile;
}

FirstPass chooseFirstPass(const ResizeJob &job, Isa isa) {
    if (job.inRows == 1) return kSingleSamplePass;
    // A shrink by two takes its own pass on every kernel; the grouped pass
    // measured slower there.
    if (job.rows.halves) return kHalvingPass;
    if (doublingFirst(job, isa)) return kDoublingPass;
    if (groups(job, isa)) return kGroupedPass;
    if (doublingTakes(job)) return kDoublingPass;
    return kTilePass;
}

bool canMake(FirstPass pass, const ResizeJob &job, Isa isa) {
    switch (pass) {
    case kTilePass: return true;
    case kHalvingPass: return job.rows.halves;
    case kDoublingPass: return job.rows.doubles;
    case kGroupedPass: return groups(job, isa);
    case kSingleSamplePass: return job.inRows == 1;
    }
    return false;
}
