// The schedule against the straightforward passes, bit for bit, with every
// kernel this processor runs (scalar, SSE2, AVX, AVX-512 or NEON), on many
// random shapes: lengths of 0, 1, primes, powers of two and their
// neighbours, both directions and equal lengths, column counts on both sides
// of a block, footprints longer than a window or a strip, any strip width
// and block height, data full of NaN, infinities, signed zeros and
// subnormals, and results that already hold values.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/boxlerp_core.h"
#include "core/cpu_features.h"
#include "core/kernel_choice.h"
#include "core/schedule_for_tests.h"
#include "core/taps.h"
#include "harness/testhost/host_state.h"
#include "harness/testhost/test_host.h"
#include "tests/bits.h"
#include "tests/reference/resample_reference.h"

extern "C" void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]);

namespace {

typedef std::mt19937_64 Rng;

const double kInf = std::numeric_limits<double>::infinity();

// Mostly ordinary samples, with every kind of special value mixed in.
double randomSample(Rng &rng) {
    std::uniform_real_distribution<double> ordinary(-300.0, 300.0);
    switch (rng() % 24) {
    case 0: return std::numeric_limits<double>::quiet_NaN();
    case 1: return kInf;
    case 2: return -kInf;
    case 3: return -0.0;
    case 4: return 0.0;
    case 5: return std::numeric_limits<double>::denorm_min() * (double)(rng() % 1000);
    case 6: return -std::numeric_limits<double>::min() / 3.0;
    case 7: return std::numeric_limits<double>::max() / (1.0 + (double)(rng() % 4));
    default: return ordinary(rng);
    }
}

std::vector<double> randomSamples(Rng &rng, size_t n) {
    std::vector<double> v(n);
    for (double &x : v) x = randomSample(rng);
    return v;
}

// Lengths where the schedule changes: empty, single, primes, around the
// block of eight lines and the window of 256 samples.
int32_t randomLength(Rng &rng, int32_t maxRandom) {
    static const int32_t kEdges[] = {0, 1, 2, 3, 5, 7, 8, 9, 13, 15, 16, 17, 31, 64, 127, 255, 256, 257, 263};
    if (rng() % 2) return kEdges[rng() % (sizeof kEdges / sizeof kEdges[0])];
    return (int32_t)(rng() % (uint64_t)(maxRandom + 1));
}

::testing::AssertionResult sameBlocks(const std::vector<double> &got, const std::vector<double> &want) {
    if (got.size() != want.size()) return ::testing::AssertionFailure() << "sizes differ";
    for (size_t i = 0; i < got.size(); ++i) {
        ::testing::AssertionResult same = sameDouble(got[i], want[i]);
        if (!same) return same << " at element " << i;
    }
    return ::testing::AssertionSuccess();
}

// The kernels this processor and this build can run, narrowest first.
std::vector<Isa> kernelsHere() {
    const Isa widest = queryCpu().widest;
    std::vector<Isa> isas = {kIsaScalar};
    if (widest == kIsaNeon) {
        isas.push_back(kIsaNeon);
    } else {
        for (Isa isa : {kIsaSse2, kIsaAvx, kIsaAvx512})
            if (isa <= preferredKernel(widest)) isas.push_back(isa);
    }
    return isas;
}

// The two passes as the entry point once made them, through a whole
// intermediate.
std::vector<double> twoReferencePasses(const std::vector<double> &a, int32_t inRows, int32_t inCols, int32_t outRows,
                                       int32_t outCols, int32_t nPlanes) {
    std::vector<double> buffer((size_t)outRows * inCols * nPlanes, 0.0);
    std::vector<double> b((size_t)outRows * outCols * nPlanes, 0.0);
    resampleReference(a.data(), buffer.data(), inRows, outRows, inCols, nPlanes);
    resampleReference(buffer.data(), b.data(), inCols, outCols, outRows, nPlanes);
    return b;
}

struct Shape {
    int32_t inRows, inCols, outRows, outCols, nPlanes;
};

// A shape with the strip width and row block forced (0: the schedule's own).
struct StripCase {
    Shape shape;
    int32_t stripCols, rowBlock;
};

std::string describeShape(const Shape &s, const ScheduleRequest &r) {
    char text[200];
    snprintf(text, sizeof text, "%dx%dx%d to %dx%d, %s kernel, strips of %d, blocks of %d rows and %d planes",
             s.inRows, s.inCols, s.nPlanes, s.outRows, s.outCols, kernelName(r.isa), r.stripCols, r.rowBlock,
             r.planeBatch);
    return text;
}

// The blocks a resize takes: a table per dimension and a strip; one row
// made one row only the rows' table (the columns' walk feeds the sums), one
// column made one column only the columns' table, and a shrink by two both
// ways its two tables of one weight (no strip).
int blocksFor(int32_t inRows, int32_t inCols, int32_t outRows, int32_t outCols, bool empty) {
    if (empty) return 0;
    if (inRows == 1 && outRows == 1) return 1;
    if (inCols == 1 && outCols == 1) return 1;
    if (inRows == 2 * outRows && inCols == 2 * outCols) return 2;
    return 3;
}

// Every kernel here gives the straightforward bits for this shape and
// schedule, writes every element of a result full of other values, and
// takes its blocks (blocksFor), freeing all of them.
::testing::AssertionResult everyKernelGivesTheBits(Rng &rng, const Shape &s, int32_t stripCols, int32_t rowBlock,
                                                   int32_t planeBatch = 0) {
    const std::vector<double> a = randomSamples(rng, (size_t)s.inRows * s.inCols * s.nPlanes);
    const std::vector<double> want = twoReferencePasses(a, s.inRows, s.inCols, s.outRows, s.outCols, s.nPlanes);
    const std::vector<double> before = randomSamples(rng, want.size());
    const bool empty = want.empty();
    for (Isa isa : kernelsHere()) {
        ScheduleRequest request;
        request.isa = isa;
        request.stripCols = stripCols;
        request.rowBlock = rowBlock;
        request.planeBatch = planeBatch;
        std::vector<double> got = before;
        const int requests = testhost::detail::blockRequests();
        const int live = testhost::detail::liveBlockCount();
        const Isa ran = resizePlanesAs(request, a.data(), got.data(), s.inRows, s.inCols, s.outRows, s.outCols,
                                       s.nPlanes);
        const int blocks = testhost::detail::blockRequests() - requests;
        if (!empty && ran != isa)
            return ::testing::AssertionFailure() << kernelName(isa) << " asked, " << kernelName(ran) << " ran";
        if (blocks != blocksFor(s.inRows, s.inCols, s.outRows, s.outCols, empty))
            return ::testing::AssertionFailure() << blocks << " blocks, " << describeShape(s, request);
        if (testhost::detail::liveBlockCount() != live)
            return ::testing::AssertionFailure() << "blocks left, " << describeShape(s, request);
        ::testing::AssertionResult same = sameBlocks(got, want);
        if (!same) return same << ", " << describeShape(s, request);
    }
    return ::testing::AssertionSuccess();
}

// Lengths in one dimension, the other kept: each pass on its own, in both
// directions and at equal lengths, with the other pass averaging with
// weight one.
TEST(PassEquivalence, RandomShapesGiveTheStraightforwardBits) {
    Rng rng(20261218);
    for (int i = 0; i < 1500; ++i) {
        const int32_t inLen = randomLength(rng, 300);
        int32_t outLen = inLen;
        // Shrinking, enlarging and equal lengths in about equal numbers.
        switch (rng() % 3) {
        case 0: outLen = inLen ? (int32_t)(rng() % (uint64_t)inLen) + 1 : 0; break;
        case 1: outLen = inLen + 1 + (int32_t)(rng() % 400); break;
        default: break;
        }
        if (inLen == 0 && outLen > 0) continue;  // no sample to read
        const int32_t other = randomLength(rng, 40);
        const int32_t nPlanes = (int32_t)(rng() % 4);
        const Shape s = rng() % 2 ? Shape{inLen, other, outLen, other, nPlanes} : Shape{other, inLen, other, outLen, nPlanes};
        ASSERT_TRUE(everyKernelGivesTheBits(rng, s, 0, 0));
    }
}

// One output summing more inputs than a window of the first pass holds (its
// sum is carried from tile to tile), or more columns than a strip would
// otherwise hold (the strip widens to take them).
TEST(PassEquivalence, LongFootprints) {
    Rng rng(7);
    const Shape kShapes[] = {
        // clang-format off
        {3000, 9, 1, 9, 1}, {3000, 17, 2, 17, 2}, {2999, 8, 5, 8, 1}, {1025, 3, 3, 3, 1}, {600, 11, 599, 11, 1},
        {100000, 2, 7, 2, 1}, {9, 3000, 9, 1, 1}, {300, 2999, 300, 5, 2}, {5, 1025, 7, 3, 1},
        // clang-format on
    };
    for (const Shape &s : kShapes) EXPECT_TRUE(everyKernelGivesTheBits(rng, s, 0, 0));
}

// Any strip width and block height give the same bits.
TEST(PassEquivalence, AnyStripAndBlockGiveTheTwoPassBits) {
    Rng rng(1812);
    for (int i = 0; i < 400; ++i) {
        Shape s;
        s.inRows = randomLength(rng, 60), s.inCols = randomLength(rng, 60);
        s.outRows = s.inRows ? (int32_t)(rng() % (uint64_t)(2 * s.inRows + 3)) : 0;
        s.outCols = s.inCols ? (int32_t)(rng() % (uint64_t)(2 * s.inCols + 3)) : 0;
        s.nPlanes = rng() % 8 == 0 ? 0 : (int32_t)(rng() % 3) + 1;
        const int32_t stripCols = rng() % 2 && s.inCols > 0 ? (int32_t)(rng() % (uint64_t)s.inCols) + 1 : 0;
        const int32_t rowBlock = rng() % 2 && s.outRows > 0 ? (int32_t)(rng() % (uint64_t)s.outRows) + 1 : 0;
        const int32_t planeBatch = (int32_t)(rng() % 4);
        ASSERT_TRUE(everyKernelGivesTheBits(rng, s, stripCols, rowBlock, planeBatch));
    }
}

// Shrinks by exactly two take the first pass without a tile; their tails
// (fewer outputs than a register holds) and one sample more or less (which
// take the general paths) give the same bits.
TEST(PassEquivalence, ShrinksByTwo) {
    const struct {
        int32_t inLen, outLen;
        bool halves;
    // clang-format off
    } kTables[] = {{2, 1, true},   {18, 9, true},   {100000, 50000, true}, {2 * 1048573, 1048573, true},
                   {19, 9, false}, {17, 9, false}, {9, 9, false}};
    // clang-format on
    for (const auto &c : kTables) {
        Taps t;
        buildTaps(c.inLen, c.outLen, &t);
        EXPECT_EQ(t.halves, c.halves) << c.inLen << " to " << c.outLen;
        // The rows' table of a halving call is written without the walk:
        // its one weight must be the walk's, bit for bit.
        if (c.halves) {
            Taps h;
            buildHalvingTaps(c.inLen, c.outLen, &h);
            EXPECT_TRUE(h.halves && h.span == nullptr && h.outLen == c.outLen);
            EXPECT_TRUE(sameDouble(h.weight[0], t.weight[0])) << c.inLen << " to " << c.outLen;
            mxFree(h.allocation);
        }
        mxFree(t.allocation);
    }
    Rng rng(22);
    // clang-format off
    const Shape kShapes[] = {{2, 3, 1, 3, 1},     {16, 5, 8, 5, 2},  {18, 7, 9, 7, 1},  {46, 17, 23, 9, 3},
                             {1000, 33, 500, 17, 3}, {2468, 9, 1234, 4, 1}, {19, 9, 9, 9, 1}, {31, 8, 16, 8, 1}};
    // clang-format on
    for (const Shape &s : kShapes) EXPECT_TRUE(everyKernelGivesTheBits(rng, s, 0, 0));
    // In blocks of rows, the blocks ending on odd outputs.
    EXPECT_TRUE(everyKernelGivesTheBits(rng, {2 * 9001, 5, 9001, 3, 2}, 0, 777, 0));
    // Both ways (a 2x2 box, made without a strip): runs of every length
    // around the register widths, one column, many planes.
    // clang-format off
    const Shape kBoxes[] = {{2, 2, 1, 1, 1},   {4, 6, 2, 3, 2},     {14, 2, 7, 1, 1},   {18, 34, 9, 17, 3},
                            {34, 16, 17, 8, 1}, {480, 64, 240, 32, 2}, {2000, 8, 1000, 4, 3}};
    // clang-format on
    for (const Shape &s : kBoxes) EXPECT_TRUE(everyKernelGivesTheBits(rng, s, 0, 0));
}

// Enlargements by exactly two of columns longer than two blocks take the
// first pass without a tile; runs shorter than two registers, blocks of rows
// starting and ending on odd and even outputs, shorter columns and one
// output more or less (the tile) give the same bits.
TEST(PassEquivalence, EnlargementsByTwo) {
    const struct {
        int32_t inLen, outLen;
        bool doubles;
    // clang-format off
    } kTables[] = {{2, 4, true}, {3, 6, true}, {9, 18, true}, {50000, 100000, true},
                   {1, 2, false}, {9, 17, false}, {9, 19, false}, {18, 9, false}};
    // clang-format on
    for (const auto &c : kTables) {
        Taps t;
        buildTaps(c.inLen, c.outLen, &t);
        EXPECT_EQ(t.doubles, c.doubles) << c.inLen << " to " << c.outLen;
        mxFree(t.allocation);
    }
    Rng rng(2002);
    // clang-format off
    const Shape kShapes[] = {{2, 3, 4, 3, 1},    {9, 17, 18, 17, 3},    {16, 9, 32, 9, 1},    {17, 8, 34, 16, 1},
                             {18, 5, 36, 5, 2},  {33, 3, 66, 7, 1},     {480, 11, 960, 22, 2}, {1001, 3, 2002, 5, 1},
                             {40, 8, 81, 8, 1},  {40, 8, 79, 8, 1}};
    // clang-format on
    for (const Shape &s : kShapes) EXPECT_TRUE(everyKernelGivesTheBits(rng, s, 0, 0));
    for (int32_t rowBlock : {5, 6, 7, 33})
        EXPECT_TRUE(everyKernelGivesTheBits(rng, {70, 9, 140, 5, 2}, 0, rowBlock, 0)) << rowBlock;
}

// A table made a chunk at a time holds, chunk by chunk, the whole table's
// spans and bits: the walk continues from where it paused. Lerps, shrinks by
// a whole step (the walk's shortcut) and by other steps, a long line whose
// end drifts, chunks of one output, ending on an output whose span is cut
// off, of the whole table and more, and empty lines.
TEST(PassEquivalence, TablesInChunksAreTheWholeTable) {
    const struct {
        int32_t inLen, outLen;
    // clang-format off
    } kTables[] = {{1000, 2000}, {1000, 2999}, {3, 2000}, {1, 7},      {9000, 3330}, {9000, 3000},
                   {5, 1},       {7, 7},       {0, 5},    {5, 0},      {0, 0},       {2147, 1000},
                   {4000037, 1300001}};
    // clang-format on
    for (const auto &c : kTables) {
        Taps whole;
        buildTaps(c.inLen, c.outLen, &whole);
        for (int32_t chunk : {1, 3, 7, 1000, 2047, 2048, 1 << 30}) {
            // The long line only in the chunks the strips take.
            if (c.outLen > 100000 && chunk != 2047 && chunk != 2048) continue;
            Taps t;
            TapsWalk walk;
            buildTapsChunked(c.inLen, c.outLen, chunk, &t, &walk);
            EXPECT_EQ(t.kind, whole.kind);
            EXPECT_GE(t.maxCount, whole.maxCount) << c.inLen << " to " << c.outLen << " in " << chunk;
            const int32_t n = c.outLen > 0 ? c.outLen : 0;
            int32_t k = 0;
            bool same = true;
            for (;;) {
                ASSERT_EQ(t.base, k);
                ASSERT_TRUE(t.outLen >= (n > 0 ? 1 : 0) && t.outLen <= chunk);
                for (int32_t j = 0; j < t.outLen && same; ++j, ++k) {
                    const Span a = t.span[j], b = whole.span[k];
                    same = a.first == b.first && a.count == b.count;
                    for (int32_t i = 0; i < (whole.kind == kLerpTaps ? 2 : a.count) && same; ++i)
                        same = sameDouble(t.weight[a.weightAt + i], whole.weight[b.weightAt + i]);
                    if (!same) ADD_FAILURE() << c.inLen << " to " << c.outLen << " in " << chunk << ", output " << k;
                }
                if (!same || k >= n) break;
                nextTapsChunk(&walk, &t);
            }
            EXPECT_EQ(k, n);
            mxFree(t.allocation);
        }
        mxFree(whole.allocation);
    }
}

// The strips take the columns' table a chunk (2048 outputs) at a time, and
// results of one or two rows (or a row block's last one or two) a second
// pass of their own: strips ending at a chunk's end or crossing it, in
// every direction, several planes, and the 2x2 box of one result row.
TEST(PassEquivalence, ColumnsInChunksAndShortColumns) {
    Rng rng(2048);
    const StripCase kCases[] = {
        // clang-format off
        {{1, 3000, 2, 6000, 1}, 0, 0},     {{1, 3000, 2, 6000, 2}, 1024, 0},  {{1, 3000, 2, 6000, 1}, 1023, 0},
        {{3, 12000, 1, 4440, 3}, 0, 0},    {{3, 12000, 1, 4440, 1}, 7, 0},    {{2, 4096, 2, 4095, 1}, 2048, 0},
        {{5, 4097, 1, 4097, 1}, 0, 0},     {{2, 8192, 1, 2048, 1}, 0, 0},     {{4, 2049, 2, 6000, 2}, 0, 0},
        {{7, 3000, 9, 5000, 1}, 0, 4},     {{9, 2100, 5, 2100, 2}, 0, 3},     {{1, 2, 1, 6000, 1}, 0, 0},
        // clang-format on
    };
    for (const auto &c : kCases) EXPECT_TRUE(everyKernelGivesTheBits(rng, c.shape, c.stripCols, c.rowBlock));
    const Shape kBoxes[] = {{2, 2, 1, 1, 2}, {2, 6, 1, 3, 1}, {2, 16, 1, 8, 1}, {2, 18, 1, 9, 3}, {2, 20002, 1, 10001, 2}};
    for (const Shape &s : kBoxes) EXPECT_TRUE(everyKernelGivesTheBits(rng, s, 0, 0));
}

// Arrays of one row (a row vector above all) take a first pass of their own
// over lines of one sample, and made one row, no columns' table at all (its
// walk feeds the sums). Each output must be formed as the general passes
// form it: +0 + 1 * x turns -0 into +0, and enlarging x * 1 + x * 0 turns an
// infinite x into NaN. Run lengths on both sides of every register width,
// several strips, shrinking, equal and enlarged rows (and columns no piece
// reaches), and fixed strips and blocks.
TEST(PassEquivalence, LinesOfOneSample) {
    Rng rng(1000000);
    const StripCase kCases[] = {
        // clang-format off
        {{1, 1, 1, 1, 1}, 0, 0},        {{1, 9, 1, 9, 2}, 0, 0},          {{1, 17, 1, 5, 1}, 0, 0},
        {{1, 40001, 1, 12001, 1}, 0, 0}, {{1, 40001, 1, 40001, 1}, 0, 0},  {{1, 1000, 1, 2999, 3}, 0, 0},
        {{1, 7, 2, 7, 1}, 0, 0},        {{1, 31, 5, 13, 2}, 0, 0},         {{1, 3000, 3, 1001, 1}, 0, 0},
        {{1, 300, 1, 97, 2}, 5, 0},     {{1, 300, 7, 301, 1}, 9, 3},       {{1, 0, 1, 0, 1}, 0, 0},
        {{1, 0, 1, 5, 2}, 0, 0},        {{1, 3, 1, 2000, 1}, 0, 0},        {{1, 100000, 1, 99999, 1}, 0, 0},
        {{1, 2147, 1, 1000, 2}, 0, 0},  {{1, 5, 1, 0, 1}, 0, 0},
        // clang-format on
    };
    for (const auto &c : kCases) EXPECT_TRUE(everyKernelGivesTheBits(rng, c.shape, c.stripCols, c.rowBlock));
    // The two values that tell the forms apart. Enlarged columns keep the
    // first pass's zeros' signs (-0 * w0 + -0 * w1 is -0), so samples 6 and
    // 7 show them in output 13; sample 1 is infinite and shows in output 2.
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> row = {-0.0, kInf, -kInf, kNaN, 5.0, 3.0, -0.0, -0.0, 1.0};
    for (int32_t outRows : {1, 3}) {
        const std::vector<double> want = twoReferencePasses(row, 1, 9, outRows, 18, 1);
        for (Isa isa : kernelsHere()) {
            ScheduleRequest request = {isa, 0, 0, 0};
            std::vector<double> got(want.size(), 5.0);
            resizePlanesAs(request, row.data(), got.data(), 1, 9, outRows, 18, 1);
            EXPECT_TRUE(sameBlocks(got, want)) << kernelName(isa) << ", to " << outRows << " rows";
            // One row: +0 + 1 * -0 is +0, and inf stays inf. More rows:
            // -0 * 1 + -0 * 0 stays -0, and inf * 1 + inf * 0 is NaN.
            EXPECT_TRUE(sameDouble(got[13 * outRows], outRows == 1 ? 0.0 : -0.0)) << kernelName(isa);
            EXPECT_EQ(std::isnan(got[2 * outRows]), outRows > 1) << kernelName(isa);
        }
    }
}

// A row or a column resized along its length: kernels with AVX make four
// outputs at a time, AVX-512 eight (a shrink with one slot per possible
// piece, the missing ones masked), and hand both ends of the line to the
// walk; a shrink by two takes no slots. Steps of every slot count (just
// above 1, x0.3, 3.99, 4 to 7.9, 8 to 15 for AVX-512 alone, and above,
// which the walk takes), steps either side of the bounds of AVX-512's
// windows of 16 samples (eight footprints below 1.875, four below 3.75),
// whole steps (the walk's shortcut), steps just off whole ones, primes,
// lines too short for a group, every output count modulo four and eight,
// lines across blocks of positions (64 outputs), empty and single outputs,
// a long line near 1 and several planes.
// A row's result is formed from +0 + 1 * x, a column's as +0 + 1 * its
// first pass's output: each case runs both ways.
TEST(PassEquivalence, LinesResizedAlongGiveTheWalksBits) {
    Rng rng(300000);
    const struct {
        int32_t inLen, outLen, nPlanes;
    } kCases[] = {
        // clang-format off
        {1000, 999, 1},    {40001, 40000, 1},   {100003, 30001, 2},  {1000003, 300001, 1}, {997, 250, 1},
        {1000, 201, 2},    {1000, 143, 1},      {1000, 126, 1},      {1000, 125, 1},       {1000, 124, 1},
        {2000, 1000, 1},   {3003, 1001, 1},     {4004, 1001, 1},     {7007, 1001, 1},      {12287, 4096, 1},
        {12289, 4096, 1},  {7919, 2003, 1},     {104729, 31397, 1},  {5, 1, 1},            {5, 2, 1},
        {9, 4, 1},         {13, 4, 1},          {17, 5, 3},          {21, 6, 1},           {31, 9, 1},
        {302, 97, 1},      {303, 98, 1},        {304, 99, 1},        {305, 100, 1},        {7, 0, 1},
        {7, 1, 1},         {100000, 1, 1},      {1, 1, 2},           {2097152, 2097026, 1}, {1874, 1000, 1},
        {1876, 1000, 1},   {3749, 1000, 1},     {3751, 1000, 2},     {6999, 1000, 1},      {14999, 1000, 1},
        {15001, 1000, 1},  {91, 65, 1},         {181, 129, 1},       {453, 136, 1},        {457, 137, 2},
        {1033, 310, 1},    {1100, 139, 1},      {66, 65, 1},         {131, 130, 1},
        // Whole steps of 3 and 4 (eight outputs by permutes, no partial
        // pieces): a group and the walk's shortcut after it, no group, the
        // last window ending at the line's end, several planes, long lines.
        {36, 9, 1},        {27, 9, 1},          {32, 8, 1},          {64, 16, 1},          {99, 33, 2},
        {120000, 40000, 1}, {120000, 30000, 1},
        // clang-format on
        // Enlarged the same way, four outputs at a time between the repeated
        // ends: x2, just above 1, x1000 (five hundred outputs before sample 0),
        // primes, lines of one and two samples, every count modulo four.
        // clang-format off
        {100000, 200000, 1}, {99999, 100000, 1}, {9, 9000, 1},     {2003, 7919, 2},  {1, 9, 1},
        {2, 9, 1},           {3, 10, 1},          {5, 21, 1},      {5, 22, 1},       {5, 23, 1},
        // clang-format on
        // An empty line, made empty or longer (+0 throughout).
        // clang-format off
        {0, 0, 1},           {0, 5, 2},
        // clang-format on
    };
    for (const auto &c : kCases) {
        EXPECT_TRUE(everyKernelGivesTheBits(rng, {1, c.inLen, 1, c.outLen, c.nPlanes}, 0, 0));
        EXPECT_TRUE(everyKernelGivesTheBits(rng, {c.inLen, 1, c.outLen, 1, c.nPlanes}, 0, 0));
    }
    // What a masked slot must not do: output 60 starts at sample 200, so
    // its first slot holds sample 199, of output 59 alone, and an infinity
    // there times a weight of 0 would be NaN. And -0 samples sum to +0.
    std::vector<double> line(400, -0.0);
    line[199] = kInf;
    for (bool column : {false, true}) {
        const int32_t inRows = column ? 400 : 1, inCols = column ? 1 : 400;
        const int32_t outRows = column ? 120 : 1, outCols = column ? 1 : 120;
        const std::vector<double> want = twoReferencePasses(line, inRows, inCols, outRows, outCols, 1);
        for (Isa isa : kernelsHere()) {
            ScheduleRequest request = {isa, 0, 0, 0};
            std::vector<double> got(want.size(), 5.0);
            resizePlanesAs(request, line.data(), got.data(), inRows, inCols, outRows, outCols, 1);
            EXPECT_TRUE(sameBlocks(got, want)) << kernelName(isa) << (column ? ", column" : ", row");
            for (int32_t k = 0; k < 120; ++k)
                EXPECT_TRUE(sameDouble(got[k], k == 59 ? kInf : 0.0)) << kernelName(isa) << ", output " << k;
        }
    }
    // NaN payloads, one NaN at most in any output's samples (where two
    // meet, which one a sum keeps is the compiler's choice of operand
    // order): a row's +0 + 1 * x quiets a signalling NaN before the sum, a
    // column's w * x in it, and its +0 + 1 * sum keeps the quiet NaN as it
    // is, so every form gives the same bits. The table of one to one that
    // both go through is its one piece of weight 1.
    Taps unit;
    buildTaps(1, 1, &unit);
    EXPECT_TRUE(unit.kind == kAreaTaps && unit.span[0].count == 1);
    EXPECT_TRUE(sameDouble(unit.weight[unit.span[0].weightAt], 1.0));
    mxFree(unit.allocation);
    std::vector<double> marked(400);
    for (size_t i = 0; i < marked.size(); ++i) marked[i] = (double)(i % 17) - 8.5;
    const uint64_t kPayloads[] = {0x7ff8000000000123u, 0xfff0000000000456u /* signalling */, 0x7ff4000000000001u,
                                  0xfff8dead0000beefu};
    const size_t kAt[] = {0, 123, 250, 399};
    for (int n = 0; n < 4; ++n) memcpy(&marked[kAt[n]], &kPayloads[n], sizeof(double));
    for (int32_t outLen : {120, 1000}) {
        for (bool column : {false, true}) {
            const int32_t inRows = column ? 400 : 1, inCols = column ? 1 : 400;
            const int32_t outRows = column ? outLen : 1, outCols = column ? 1 : outLen;
            const std::vector<double> want = twoReferencePasses(marked, inRows, inCols, outRows, outCols, 1);
            bool quieted = false;  // the signalling NaN reaches a result, quiet
            for (double v : want) quieted = quieted || bitsOf(v) == 0xfff8000000000456u;
            ASSERT_TRUE(quieted) << (column ? "column" : "row") << " to " << outLen;
            for (Isa isa : kernelsHere()) {
                ScheduleRequest request = {isa, 0, 0, 0};
                std::vector<double> got(want.size(), 5.0);
                resizePlanesAs(request, marked.data(), got.data(), inRows, inCols, outRows, outCols, 1);
                for (size_t k = 0; k < want.size(); ++k)
                    ASSERT_EQ(bitsOf(got[k]), bitsOf(want[k])) << kernelName(isa) << (column ? ", column" : ", row")
                                                               << " to " << outLen << ", output " << k;
            }
        }
    }
    // Where the two orders differ. 40 samples of -2^-1074 made 70: output 3
    // (in the first group of four) lies half way between two samples, and
    // -2^-1074 * 0.5 is -0. A row's first pass keeps the sample (+0 + 1 *
    // x), so its sum is -0 + -0 = -0; a column's first pass makes that -0,
    // and its second pass +0 + 1 * -0 = +0.
    const std::vector<double> tiny(40, -std::numeric_limits<double>::denorm_min());
    for (bool column : {false, true}) {
        const int32_t inRows = column ? 40 : 1, inCols = column ? 1 : 40;
        const int32_t outRows = column ? 70 : 1, outCols = column ? 1 : 70;
        const std::vector<double> want = twoReferencePasses(tiny, inRows, inCols, outRows, outCols, 1);
        ASSERT_TRUE(sameDouble(want[3], column ? 0.0 : -0.0)) << (column ? "column" : "row");
        for (Isa isa : kernelsHere()) {
            ScheduleRequest request = {isa, 0, 0, 0};
            std::vector<double> got(want.size(), 5.0);
            resizePlanesAs(request, tiny.data(), got.data(), inRows, inCols, outRows, outCols, 1);
            EXPECT_TRUE(sameBlocks(got, want)) << kernelName(isa) << (column ? ", column" : ", row");
        }
    }
}

// Wide and tall arrays whose strips hold a few columns of many rows, and no
// input column at all (zeros).
TEST(PassEquivalence, LongSides) {
    Rng rng(99);
    // clang-format off
    const Shape kShapes[] = {{5, 3000, 3, 1, 1}, {3000, 5, 7000, 9, 1}, {2, 40000, 9, 16001, 1},
                             {40000, 2, 1, 3, 1}, {4, 0, 5, 3, 1}, {0, 4, 3, 5, 2}};
    // clang-format on
    for (const Shape &s : kShapes) EXPECT_TRUE(everyKernelGivesTheBits(rng, s, 0, 0));
}

// Columns so long that the strip is made a block of result rows at a time:
// the blocks end between outputs of non-whole footprints and of enlarging
// rows, and every plane goes through each block, in batches of planes.
TEST(PassEquivalence, StripsInBlocksOfRows) {
    Rng rng(2718);
    // clang-format off
    const Shape kShapes[] = {{100000, 3, 70001, 5, 2}, {30000, 2, 70001, 1, 2}, {9000, 40, 9001, 23, 1},
                             {20000, 40, 8500, 17, 2}, {100000, 8, 50000, 4, 3}};
    // clang-format on
    for (const Shape &s : kShapes) EXPECT_TRUE(everyKernelGivesTheBits(rng, s, 0, 0));
    // Blocks made for two planes at a time, the last batch one plane short.
    EXPECT_TRUE(everyKernelGivesTheBits(rng, {30000, 9, 20001, 5, 5}, 0, 0, 2));
}

// The first pass the schedule takes for each kind of rows' table, on every
// kernel here: the same on every build that runs that kernel. Only the
// AVX-512 kernel has the grouped pass; an enlargement by two of columns
// longer than 64 rows takes the doubling pass before it, the others the
// tile for those tables.
TEST(PassEquivalence, TheScheduleChoosesOneFirstPass) {
    const struct {
        Shape shape;
        CallPath path;
        FirstPass pass, passOnAvx512;
    } kCases[] = {
        {{18, 7, 9, 7, 2}, kStripPath, kHalvingPass, kHalvingPass},
        {{65, 9, 130, 9, 1}, kStripPath, kDoublingPass, kDoublingPass},
        {{64, 9, 128, 9, 1}, kStripPath, kDoublingPass, kGroupedPass},  // AVX-512: four runs or fewer
        {{16, 9, 32, 9, 1}, kStripPath, kTilePass, kGroupedPass},       // two blocks: not longer
        {{17, 9, 34, 9, 1}, kStripPath, kDoublingPass, kGroupedPass},
        {{512, 20, 190, 11, 1}, kStripPath, kTilePass, kGroupedPass},
        {{512, 20, 130, 11, 1}, kStripPath, kTilePass, kTilePass},  // outputs of five samples
        {{1, 40, 5, 17, 2}, kStripPath, kSingleSamplePass, kSingleSamplePass},
        {{1, 40, 1, 17, 1}, kOneRowPath, kSingleSamplePass, kSingleSamplePass},
        {{1, 1, 1, 1, 1}, kOneRowPath, kSingleSamplePass, kSingleSamplePass},
        {{40, 1, 17, 1, 3}, kOneColumnPath, kTilePass, kTilePass},
        {{40, 1, 80, 1, 1}, kOneColumnPath, kTilePass, kTilePass},
        {{18, 2, 9, 2, 1}, kStripPath, kHalvingPass, kHalvingPass},  // two columns
        {{80, 1, 160, 2, 1}, kStripPath, kDoublingPass, kDoublingPass},  // one column made two
        {{4, 6, 2, 3, 2}, kBoxPath, kHalvingPass, kHalvingPass},
    };
    Rng rng(5);
    for (const auto &c : kCases) {
        const Shape &s = c.shape;
        const std::vector<double> a = randomSamples(rng, (size_t)s.inRows * s.inCols * s.nPlanes);
        std::vector<double> b((size_t)s.outRows * s.outCols * s.nPlanes);
        for (Isa isa : kernelsHere()) {
            ScheduleRequest request = {isa, 0, 0, 0};
            ScheduleTaken taken;
            resizePlanesAs(request, a.data(), b.data(), s.inRows, s.inCols, s.outRows, s.outCols, s.nPlanes, &taken);
            EXPECT_EQ(taken.path, c.path) << describeShape(s, request);
            if (c.path == kStripPath) {
                EXPECT_EQ(taken.firstPass, isa == kIsaAvx512 ? c.passOnAvx512 : c.pass) << describeShape(s, request);
            }
        }
    }
}

// Each first pass, forced onto the strip path, gives the straightforward
// bits on every kernel that makes it, also for tables the schedule gives
// another pass (and calls it makes without a strip), in row blocks that end
// inside a register, for several planes. A pass a kernel does not make
// (the grouped one below AVX-512) is not taken there.
TEST(PassEquivalence, EachFirstPassGivesTheBits) {
    const struct {
        FirstPass pass;
        Shape shape;
        int32_t rowBlock;
    } kCases[] = {
        {kTilePass, {18, 7, 9, 7, 2}, 0},          // a shrink by two
        {kTilePass, {40, 9, 80, 9, 1}, 0},         // an enlargement by two
        {kTilePass, {1, 40, 5, 17, 2}, 0},         // lines of one sample
        {kTilePass, {1, 9, 1, 4, 1}, 0},           // one row made one row
        {kTilePass, {9, 1, 4, 1, 2}, 0},           // one column made one column
        {kHalvingPass, {18, 1, 9, 1, 1}, 0},
        {kTilePass, {300, 20, 111, 13, 3}, 37},
        {kHalvingPass, {46, 17, 23, 9, 3}, 0},
        {kHalvingPass, {4, 6, 2, 3, 2}, 0},        // both ways
        {kHalvingPass, {2 * 901, 5, 901, 3, 2}, 77},
        {kDoublingPass, {2, 3, 4, 3, 1}, 0},       // shorter than two blocks
        {kDoublingPass, {9, 17, 18, 17, 3}, 0},
        {kDoublingPass, {70, 9, 140, 5, 2}, 33},
        {kDoublingPass, {40, 3, 80, 3, 2}, 0},     // the last run overlaps the one before
        {kGroupedPass, {512, 20, 190, 11, 2}, 0},
        {kGroupedPass, {100, 9, 170, 9, 1}, 0},
        {kGroupedPass, {1000, 9, 999, 9, 2}, 101},  // shifted groups: loads, no picks
        {kGroupedPass, {1000, 6, 1003, 7, 1}, 0},   // shifted enlarging groups, 4 + 2 columns
        // Runs of shifted groups, each taking the register before it, on
        // columns that start between registers; the last run's second
        // register ends past its column (the last one past the array).
        {kGroupedPass, {1001, 5, 1000, 4, 2}, 0},
        {kGroupedPass, {3001, 5, 2990, 3, 1}, 0},  // runs broken by groups that pick, every 270 rows
        {kGroupedPass, {64, 3, 128, 3, 2}, 0},      // by two, forced past the doubling pass
        {kGroupedPass, {20000, 5, 19997, 3, 1}, 0},  // groups above their cap: set up per block
        {kGroupedPass, {20000, 3, 27001, 2, 2}, 3001},
        {kSingleSamplePass, {1, 40, 7, 17, 2}, 0},
        {kSingleSamplePass, {1, 9, 1, 18, 1}, 0},  // one row made one row
        {kSingleSamplePass, {1, 300, 3, 301, 1}, 2},
    };
    Rng rng(31);
    for (const auto &c : kCases) {
        const Shape &s = c.shape;
        const std::vector<double> a = randomSamples(rng, (size_t)s.inRows * s.inCols * s.nPlanes);
        const std::vector<double> want = twoReferencePasses(a, s.inRows, s.inCols, s.outRows, s.outCols, s.nPlanes);
        for (Isa isa : kernelsHere()) {
            ScheduleRequest request = {isa, 0, c.rowBlock, 0};
            request.firstPass = c.pass;
            std::vector<double> got = randomSamples(rng, want.size());
            const int live = testhost::detail::liveBlockCount();
            ScheduleTaken taken;
            resizePlanesAs(request, a.data(), got.data(), s.inRows, s.inCols, s.outRows, s.outCols, s.nPlanes, &taken);
            EXPECT_EQ(taken.path, kStripPath) << describeShape(s, request);
            if (c.pass != kGroupedPass || isa == kIsaAvx512)
                EXPECT_EQ(taken.firstPass, c.pass) << describeShape(s, request);
            else
                EXPECT_NE(taken.firstPass, kGroupedPass) << describeShape(s, request);
            EXPECT_EQ(testhost::detail::liveBlockCount(), live) << describeShape(s, request);
            EXPECT_TRUE(sameBlocks(got, want)) << c.pass << ", " << describeShape(s, request);
        }
    }
}

// The grouped pass's groups are made once per call, in the strip's block,
// unless they would take more than the strip or 1 MiB (about 14500 result
// rows): a long column then sets them up per row block. Either way the
// call takes and frees the same blocks (the bits: EachFirstPassGivesTheBits).
TEST(PassEquivalence, TheGroupsAreKeptUnderTheirCap) {
    if (!(queryCpu().widest == kIsaAvx512 && avx512Built())) GTEST_SKIP() << "no AVX-512 kernel here";
    const struct {
        Shape shape;
        int32_t rowBlock;
        bool perCall;
    } kCases[] = {
        {{1000, 9, 999, 9, 1}, 0, true},
        {{1000, 9, 999, 9, 2}, 101, true},
        {{14000, 3, 13999, 2, 1}, 0, true},
        {{20000, 5, 19997, 3, 1}, 0, false},
        {{20000, 3, 27001, 2, 2}, 3001, false},
    };
    Rng rng(77);
    for (const auto &c : kCases) {
        const Shape &s = c.shape;
        const std::vector<double> a = randomSamples(rng, (size_t)s.inRows * s.inCols * s.nPlanes);
        std::vector<double> b((size_t)s.outRows * s.outCols * s.nPlanes);
        ScheduleRequest request = {kIsaAvx512, 0, c.rowBlock, 0};
        request.firstPass = kGroupedPass;
        ScheduleTaken taken;
        resizePlanesAs(request, a.data(), b.data(), s.inRows, s.inCols, s.outRows, s.outCols, s.nPlanes, &taken);
        EXPECT_EQ(taken.firstPass, kGroupedPass) << describeShape(s, request);
        EXPECT_EQ(taken.groupsPerCall, c.perCall) << describeShape(s, request);
    }
}

// The widest kernel the processor and the system support is built into
// this build and is the one a large call takes, except that a row table the
// AVX-512 kernel would take through the tile goes to AVX unless its 512-bit
// units are full width; a long row or column vector is large.
TEST(PassEquivalence, LargeCallsTakeTheWidestKernel) {
    const Isa widest = queryCpu().widest;
    EXPECT_EQ(preferredKernel(widest), widest);
    const int32_t rows = 512, cols = 512;
    std::vector<double> a((size_t)rows * cols, 1.0), b((size_t)rows * cols / 4);
    ScheduleRequest request;
    request.isa = kIsaBest;
    request.stripCols = 0;
    request.rowBlock = 0;
    request.planeBatch = 0;
    // Halving: eight outputs read 16 samples, no tile.
    EXPECT_EQ(resizePlanesAs(request, a.data(), b.data(), rows, cols, rows / 2, cols / 2, 1), preferredKernel(widest));
    // To 190 rows: eight outputs read 22 samples, still no tile.
    EXPECT_EQ(resizePlanesAs(request, a.data(), b.data(), rows, cols, 190, cols / 2, 1), preferredKernel(widest));
    // To 130 rows: outputs of up to five samples, through the tile.
    const Isa tiled = preferredKernel(widest) == kIsaAvx512 && !queryCpu().wideTile ? kIsaAvx : preferredKernel(widest);
    EXPECT_EQ(resizePlanesAs(request, a.data(), b.data(), rows, cols, 130, cols / 2, 1), tiled);
    // Where the units are full width, AVX on columns of at most 64 rows and
    // on a 2x2 box of columns of 8192 rows or more (measured faster
    // there); the widest elsewhere and on other processors.
    const Isa measured = preferredKernel(widest) == kIsaAvx512 && queryCpu().wideTile ? kIsaAvx : preferredKernel(widest);
    std::vector<double> tall((size_t)8192 * 32, 1.0), box((size_t)4096 * 16);
    EXPECT_EQ(resizePlanesAs(request, tall.data(), box.data(), 8192, 32, 4096, 16, 1), measured);
    EXPECT_EQ(resizePlanesAs(request, tall.data(), box.data(), 8190, 32, 4095, 16, 1), preferredKernel(widest));
    std::vector<double> planes((size_t)64 * 64 * 40, 1.0), twice((size_t)128 * 128 * 40);
    EXPECT_EQ(resizePlanesAs(request, planes.data(), twice.data(), 64, 64, 128, 128, 40), measured);
    EXPECT_EQ(resizePlanesAs(request, planes.data(), twice.data(), 64, 64, 32, 32, 40), measured);
    EXPECT_EQ(resizePlanesAs(request, planes.data(), twice.data(), 65, 64, 130, 128, 19), preferredKernel(widest));
    // A row and a column of 100000 samples made 30000: fewer outputs than
    // a call must make to ask, but each counts its samples, as a row's
    // first pass makes one output per column.
    std::vector<double> line(100000, 1.0), shrunk(30000);
    EXPECT_EQ(resizePlanesAs(request, line.data(), shrunk.data(), 1, 100000, 1, 30000, 1), preferredKernel(widest));
    EXPECT_EQ(resizePlanesAs(request, line.data(), shrunk.data(), 100000, 1, 30000, 1, 1), preferredKernel(widest));
}

// In 32-bit code (eight vector registers) AVX-512 runs only on full-width
// units, and there only where its first pass holds few registers: the
// halving and box passes, and groups of eight outputs that read at most 16
// samples. The tile, wider groups, the doubling pass and the lines take
// AVX, as do the shapes where 64-bit code takes it.
TEST(PassEquivalence, ThirtyTwoBitCodeTakesAvx512WhereItHoldsFewRegisters) {
    const struct {
        CallPath path;
        int32_t inRows, outRows;
        bool avx512;
    } kCases[] = {
        {kStripPath, 512, 256, true},     // halving
        {kStripPath, 480, 960, false},    // doubling
        {kStripPath, 1000, 999, true},    // groups of 8 outputs reading 9 samples
        {kStripPath, 1080, 720, true},    // 13
        {kStripPath, 1000, 600, true},    // 14
        {kStripPath, 1000, 1500, true},   // enlarging: 7
        {kStripPath, 1000, 450, false},   // x0.45: 18 samples
        {kStripPath, 1000, 370, false},   // x0.37: 22
        {kStripPath, 512, 130, false},    // the tile
        {kStripPath, 1, 1000, false},     // one sample
        {kStripPath, 64, 128, false},     // a short column (as in 64-bit code)
        {kBoxPath, 512, 256, true},
        {kBoxPath, 8192, 4096, false},    // a long box column (as in 64-bit code)
        {kOneRowPath, 1, 1, true},        // the lines' eight-lane forms
        {kOneColumnPath, 100000, 30000, true},
    };
    for (const auto &c : kCases) {
        ResizeJob job = {};
        job.path = c.path;
        job.inRows = c.inRows, job.outRows = c.outRows;
        job.inCols = job.outCols = job.nPlanes = 1;
        const bool halves = c.path == kBoxPath || c.outRows * 2 == c.inRows;
        if (halves) buildHalvingTaps(c.inRows, c.outRows, &job.rows);
        else buildTaps(c.inRows, c.outRows, &job.rows);
        const std::string shape = std::to_string(c.inRows) + " to " + std::to_string(c.outRows);
        EXPECT_EQ(avxInsteadOfAvx512(job, true, true), !c.avx512) << shape;
        EXPECT_TRUE(avxInsteadOfAvx512(job, false, true)) << shape;
        mxFree(job.rows.allocation);
    }
}

// The whole call: the result matches two straightforward passes, and the
// call takes its tables and strip and frees them.
TEST(PassEquivalence, EntryPointGivesTheTwoPassBits) {
    Rng rng(4242);
    for (int i = 0; i < 150; ++i) {
        const int rows = (int)(rng() % 90), cols = (int)(rng() % 90), planes = (int)(rng() % 3) + 1;
        mxArray *a = testhost::createArray(testhost::kDouble, {rows, cols, planes}, false);
        const std::vector<double> samples = randomSamples(rng, (size_t)rows * cols * planes);
        if (!samples.empty()) memcpy(testhost::realData(a), samples.data(), samples.size() * sizeof(double));
        mxArray *scale = testhost::createArray(testhost::kDouble, {1, 1}, false);
        testhost::setElement(scale, false, 0, 0.1 + (double)(rng() % 300) / 100.0);
        const mxArray *prhs[2] = {a, scale};
        mxArray *plhs[1] = {nullptr};
        const testhost::CallOutcome o = testhost::call(mexFunction, 1, plhs, 2, prhs);
        ASSERT_FALSE(o.failed) << o.message;
        const std::vector<int> dims = testhost::dimensions(plhs[0]);
        const int outRows = dims[0], outCols = dims[1];
        EXPECT_EQ(o.blocksAllocated, blocksFor(rows, cols, outRows, outCols, testhost::elementCount(plhs[0]) == 0));
        EXPECT_EQ(o.leakedBlocks, 0);
        const std::vector<double> want = twoReferencePasses(samples, rows, cols, outRows, outCols, planes);
        const double *b = (const double *)testhost::realData(plhs[0]);
        const std::vector<double> got(b, b + want.size());
        EXPECT_TRUE(sameBlocks(got, want)) << rows << "x" << cols << "x" << planes;
        testhost::destroyArray(plhs[0]);
        testhost::destroyArray(a);
        testhost::destroyArray(scale);
    }
}

}  // namespace
