// The optimised schedule against the straightforward pass, bit for bit, on
// many random shapes: lengths of 0, 1, primes, powers of two and their
// neighbours, both directions and equal lengths, line counts on both sides
// of a block, spans longer than a window, data full of NaN, infinities,
// signed zeros and subnormals, and destinations that already hold values.
#include <math.h>
#include <string.h>

#include <limits>
#include <random>
#include <vector>

#include "core/boxlerp_core.h"
#include "core/pass_kernel.h"
#include "core/pass_kernel_avx.h"
#include "testhost/host_state.h"
#include "testhost/test_host.h"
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

struct PassShape {
    int32_t inLen, outLen, nLines, nPlanes;
};

void checkPass(Rng &rng, const PassShape &s) {
    const std::vector<double> src = randomSamples(rng, (size_t)s.inLen * s.nLines * s.nPlanes);
    // Area passes add onto what the destination holds; enlarging ones must
    // overwrite it. Either way it starts full of values.
    std::vector<double> want = randomSamples(rng, (size_t)s.outLen * s.nLines * s.nPlanes);
    std::vector<double> got = want;
    resampleReference(src.data(), want.data(), s.inLen, s.outLen, s.nLines, s.nPlanes);
    testhost::detail::takeMallocLog();
    const int before = testhost::detail::liveBlockCount();
    resample(src.data(), got.data(), s.inLen, s.outLen, s.nLines, s.nPlanes);
    EXPECT_EQ(testhost::detail::takeMallocLog().size(), 1u);
    EXPECT_EQ(testhost::detail::liveBlockCount(), before);
    EXPECT_TRUE(sameBlocks(got, want)) << "inLen " << s.inLen << " outLen " << s.outLen << " nLines " << s.nLines
                                       << " nPlanes " << s.nPlanes;
}

TEST(PassEquivalence, RandomShapesGiveTheStraightforwardBits) {
    Rng rng(20261218);
    for (int i = 0; i < 3000; ++i) {
        PassShape s;
        s.inLen = randomLength(rng, 300);
        // Shrinking, enlarging and equal lengths in about equal parts.
        switch (rng() % 3) {
        case 0: s.outLen = s.inLen ? (int32_t)(rng() % (uint64_t)s.inLen) + 1 : 0; break;
        case 1: s.outLen = s.inLen + 1 + (int32_t)(rng() % 400); break;
        default: s.outLen = s.inLen; break;
        }
        s.nLines = randomLength(rng, 40);
        s.nPlanes = (int32_t)(rng() % 4);
        if (s.inLen == 0 && s.outLen > 0) continue;  // no sample to read
        checkPass(rng, s);
        if (HasFailure()) return;
    }
}

// One output summing more inputs than a window holds: its sum is carried
// from window to window through the destination.
TEST(PassEquivalence, LongFootprintsCarryTheirSumsAcrossWindows) {
    Rng rng(7);
    const PassShape kShapes[] = {
        {3000, 1, 9, 1}, {3000, 2, 17, 2}, {2999, 5, 8, 1}, {1025, 3, 3, 1}, {600, 599, 11, 1}, {100000, 7, 2, 1},
    };
    for (const PassShape &s : kShapes) checkPass(rng, s);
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

// Any strip width gives the same bits, and every element of the result is
// written whatever it held.
TEST(PassEquivalence, FusedStripsGiveTheTwoPassBits) {
    Rng rng(1812);
    for (int i = 0; i < 600; ++i) {
        const int32_t inRows = randomLength(rng, 60), inCols = randomLength(rng, 60);
        const int32_t outRows = inRows ? (int32_t)(rng() % (uint64_t)(2 * inRows + 3)) : 0;
        const int32_t outCols = inCols ? (int32_t)(rng() % (uint64_t)(2 * inCols + 3)) : 0;
        const int32_t nPlanes = rng() % 8 == 0 ? 0 : (int32_t)(rng() % 3) + 1;
        const std::vector<double> a = randomSamples(rng, (size_t)inRows * inCols * nPlanes);
        const std::vector<double> want = twoReferencePasses(a, inRows, inCols, outRows, outCols, nPlanes);
        int32_t stripCols = stripColsFor(outRows, inCols);
        if (rng() % 2 && inCols > 0) stripCols = (int32_t)(rng() % (uint64_t)inCols) + 1;
        if (stripCols < 2 && inCols >= 2) stripCols = 2;  // an enlarging record reads two columns
        std::vector<double> strip((size_t)outRows * stripCols + 1);
        std::vector<double> got = randomSamples(rng, want.size());
        testhost::detail::takeMallocLog();
        const int before = testhost::detail::liveBlockCount();
        resizePlanes(a.data(), got.data(), strip.data(), stripCols, inRows, inCols, outRows, outCols, nPlanes);
        // One table per dimension; none for an empty result.
        const bool empty = outRows == 0 || outCols == 0 || nPlanes == 0;
        EXPECT_EQ(testhost::detail::takeMallocLog().size(), empty ? 0u : 2u);
        EXPECT_EQ(testhost::detail::liveBlockCount(), before);
        ASSERT_TRUE(sameBlocks(got, want)) << inRows << "x" << inCols << "x" << nPlanes << " to " << outRows << "x"
                                           << outCols << ", strips of " << stripCols;
    }
}

// Wide and tall arrays whose strips hold a few columns of many rows.
TEST(PassEquivalence, FusedStripsOnLongSides) {
    Rng rng(99);
    struct Shape {
        int32_t inRows, inCols, outRows, outCols;
    };
    const Shape kShapes[] = {{5, 3000, 3, 1}, {3000, 5, 7000, 9}, {2, 40000, 9, 16001}, {40000, 2, 1, 3},
                              {4, 0, 5, 3}};  // no input column: zeros
    for (const Shape &s : kShapes) {
        const std::vector<double> a = randomSamples(rng, (size_t)s.inRows * s.inCols);
        const std::vector<double> want = twoReferencePasses(a, s.inRows, s.inCols, s.outRows, s.outCols, 1);
        const int32_t stripCols = stripColsFor(s.outRows, s.inCols);
        std::vector<double> strip((size_t)s.outRows * stripCols + 1);
        std::vector<double> got(want.size(), 5.0);
        resizePlanes(a.data(), got.data(), strip.data(), stripCols, s.inRows, s.inCols, s.outRows, s.outCols, 1);
        EXPECT_TRUE(sameBlocks(got, want)) << s.inRows << "x" << s.inCols;
    }
}

// Columns so long that the strip is made a block of result rows at a time:
// the blocks end between outputs of non-whole footprints and of enlarging
// rows, and every plane goes through each block.
TEST(PassEquivalence, FusedStripsInBlocksOfRows) {
    Rng rng(2718);
    struct Shape {
        int32_t inRows, inCols, outRows, outCols, nPlanes;
    };
    const Shape kShapes[] = {{100000, 3, 70001, 5, 2}, {30000, 2, 70001, 1, 2}, {9000, 40, 9001, 23, 1},
                              {20000, 40, 8500, 17, 2}, {100000, 8, 50000, 4, 3}};
    for (const Shape &s : kShapes) {
        const std::vector<double> a = randomSamples(rng, (size_t)s.inRows * s.inCols * s.nPlanes);
        const std::vector<double> want = twoReferencePasses(a, s.inRows, s.inCols, s.outRows, s.outCols, s.nPlanes);
        const int32_t stripCols = stripColsFor(s.outRows, s.inCols);
        std::vector<double> strip((size_t)s.outRows * stripCols + 1);
        std::vector<double> got(want.size(), 5.0);
        resizePlanes(a.data(), got.data(), strip.data(), stripCols, s.inRows, s.inCols, s.outRows, s.outCols,
                     s.nPlanes);
        EXPECT_TRUE(sameBlocks(got, want)) << s.inRows << "x" << s.inCols << " to " << s.outRows << "x" << s.outCols;
    }
}

// The whole call: the result matches two straightforward passes, and the
// call takes one intermediate and two tables and frees them.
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
        EXPECT_EQ(o.blocksAllocated, testhost::elementCount(plhs[0]) ? 3 : 1);  // strip and tables
        EXPECT_EQ(o.leakedBlocks, 0);
        const std::vector<int> dims = testhost::dimensions(plhs[0]);
        const int outRows = dims[0], outCols = dims[1];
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

namespace {

// The SSE2 and the AVX block kernels (where this build has both) give the
// same bits on both result layouts, full and partial blocks, with and
// without a destination taken as zero.
TEST(PassEquivalence, NarrowAndWideKernelsAgree) {
    Rng rng(31337);
    for (int i = 0; i < 400; ++i) {
        const int32_t inLen = randomLength(rng, 300) + 1;
        const bool up = rng() % 2;
        const int32_t outLen = up ? inLen + 1 + (int32_t)(rng() % 300) : (int32_t)(rng() % (uint64_t)inLen) + 1;
        const int32_t nLines = (int32_t)(rng() % 40);
        const bool transposed = rng() % 2, dstIsZero = rng() % 2;
        int32_t count = 0;
        InterpInfo *table = up ? interpInfoUp(inLen, outLen, &count) : interpInfoDn(inLen, outLen, &count);
        const std::vector<double> src = randomSamples(rng, (size_t)inLen * nLines);
        const std::vector<double> start = randomSamples(rng, (size_t)outLen * nLines);
        std::vector<double> narrow = start, wide = start;
        LineSet lines;
        lines.src = src.data();
        lines.srcStride = inLen;
        lines.sampleBase = 0;
        lines.nLines = nLines;
        lines.dstStride = transposed ? nLines : 1;
        lines.dstLineStride = transposed ? 1 : outLen;
        lines.dst = narrow.data();
        applyRecords(table, count, up, 0, outLen, dstIsZero, false, lines, false);
        lines.dst = wide.data();
        applyRecords(table, count, up, 0, outLen, dstIsZero, false, lines, avxUsable());
        mxFree(table);
        ASSERT_TRUE(sameBlocks(wide, narrow)) << inLen << " to " << outLen << ", " << nLines << " lines";
    }
}

}  // namespace
