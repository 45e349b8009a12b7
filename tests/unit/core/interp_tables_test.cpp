// Interpolation tables, compared record by record and bit by bit.
#include <math.h>

#include <random>
#include <vector>

#include "core/interp_tables.h"
#include "core/table_walk.h"
#include "harness/testhost/host_state.h"
#include "tests/bits.h"
#include "tests/case_names.h"

namespace {

struct UpRecord {
    int outIndex, inIndex0, inIndex1;
    double weight0, weight1;
};

struct UpCase {
    int inLen, outLen;
    std::vector<UpRecord> records;  // checked at their outIndex; others unchecked
};

const UpCase kUpCases[] = {
    {2, 4, {{0, 0, 0, 1, 0}, {1, 0, 1, 0.75, 0.25}, {2, 0, 1, 0.25, 0.75}, {3, 1, 1, 1, 0}}},
    {1, 4, {{0, 0, 0, 1, 0}, {1, 0, 0, 1, 0}, {2, 0, 0, 1, 0}, {3, 0, 0, 1, 0}}},
    // clang-format off
    {3, 5,
     {{0, 0, 0, 1, 0},
      {1, 0, 1, 0.6000000000000001, 0.39999999999999997},
      {2, 1, 2, 1, 0},  // position exactly 1: inner record, weight1 exactly 0
      {3, 1, 2, 0.3999999999999999, 0.6000000000000001},
      {4, 2, 2, 1, 0}}},
    {4, 7,
     {{0, 0, 0, 1, 0},
      {1, 0, 1, 0.6428571428571429, 0.3571428571428571},
      {2, 0, 1, 0.07142857142857151, 0.9285714285714285},
      {3, 1, 2, 0.5, 0.5},
      {4, 2, 3, 0.9285714285714288, 0.07142857142857117},
      {5, 2, 3, 0.35714285714285765, 0.6428571428571423},
      {6, 3, 3, 1, 0}}},
    {2, 26,
     {{0, 0, 0, 1, 0}, {5, 0, 0, 1, 0},
      {6, 0, 1, 1, 0},  // position exactly 0
    // clang-format on
      // Reached by repeated addition, the position lies just below 1.
      // clang-format off
      {19, 0, 1, 2.220446049250313e-16, 0.9999999999999998},
      {20, 1, 1, 1, 0}, {25, 1, 1, 1, 0}}},
      // clang-format on
};

void PrintTo(const UpCase &c, std::ostream *os) { *os << c.inLen << " to " << c.outLen; }

class UpTable : public ::testing::TestWithParam<UpCase> {};

TEST_P(UpTable, MatchesGoldenRecords) {
    const UpCase &c = GetParam();
    int32_t count = -1;
    InterpInfo *t = interpInfoUp(c.inLen, c.outLen, &count);
    ASSERT_EQ(count, c.outLen);
    for (const UpRecord &want : c.records) {
        const InterpInfo &r = t[want.outIndex];
        SCOPED_TRACE("record " + std::to_string(want.outIndex));
        EXPECT_EQ(r.outIndex, want.outIndex);
        EXPECT_EQ(r.inIndex0, want.inIndex0);
        EXPECT_EQ(r.inIndex1, want.inIndex1);
        EXPECT_TRUE(sameDouble(r.weight0, want.weight0));
        EXPECT_TRUE(sameDouble(r.weight1, want.weight1));
    }
    mxFree(t);
}

INSTANTIATE_TEST_SUITE_P(Golden, UpTable, ::testing::ValuesIn(kUpCases),
                         [](const ::testing::TestParamInfo<UpCase> &i) {
                             return lengthsName(i.param.inLen, i.param.outLen);
                         });

TEST(UpTable, ClampedEndsOf2To26) {
    int32_t count = 0;
    InterpInfo *t = interpInfoUp(2, 26, &count);
    for (int i = 0; i <= 5; ++i) EXPECT_TRUE(t[i].inIndex0 == 0 && t[i].inIndex1 == 0 && t[i].weight1 == 0) << i;
    for (int i = 20; i <= 25; ++i) EXPECT_TRUE(t[i].inIndex0 == 1 && t[i].inIndex1 == 1 && t[i].weight1 == 0) << i;
    mxFree(t);
}

struct DnRecord {
    int outIndex, inIndex0;
    double weight0;
};

struct DnCase {
    int inLen, outLen;
    int capacity, count;
    std::vector<DnRecord> head;  // the first records
    std::vector<DnRecord> tail;  // the last records
};

const DnCase kDnCases[] = {
    {4, 2, 8, 4, {{0, 0, 0.5}, {0, 1, 0.5}, {1, 2, 0.5}, {1, 3, 0.5}}, {}},
    // clang-format off
    {5, 3, 11, 7,
     {{0, 0, 0.6}, {0, 1, 0.4}, {1, 1, 0.19999999999999996}, {1, 2, 0.6}, {1, 3, 0.2000000000000001},
      {2, 3, 0.3999999999999999}, {2, 4, 0.6}},
     {}},
    {10, 3, 16, 12,
     {{0, 0, 0.3}, {0, 1, 0.3}, {0, 2, 0.3}, {0, 3, 0.10000000000000005}, {1, 3, 0.19999999999999996},
      {1, 4, 0.3}, {1, 5, 0.3}, {1, 6, 0.2000000000000001}, {2, 6, 0.09999999999999991}, {2, 7, 0.3},
      {2, 8, 0.3}, {2, 9, 0.3}},
     {}},
    // clang-format on
    // The last end, reached by repeated addition, is not exactly 8.
    {8, 6, 20, 12, {}, {{5, 6, 0.25000000000000044}, {5, 7, 0.7499999999999993}}},
    {7, 7, 21, 7, {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {4, 4, 1}, {5, 5, 1}, {6, 6, 1}}, {}},
    {4, 1, 6, 4, {{0, 0, 0.25}, {0, 1, 0.25}, {0, 2, 0.25}, {0, 3, 0.25}}, {}},
    {93, 1, 95, 93, {{0, 0, 0.010752688172043012}}, {{0, 91, 0.010752688172043012}, {0, 92, 0.010752688172042859}}},
    // step is a hair above 49: the trailing sliver is left out, capacity is 52.
    {49, 1, 52, 49, {}, {{0, 48, 1.0 / 49.0}}},
    // The trailing piece of sample 1 (0.000999...) is left out.
    {1001, 1000, 3001, 1999, {{0, 0, 0.999000999000999}, {1, 1, 0.9980019980019982}, {1, 2, 0.001998001998001778}}, {}},
    // 0.001001... passes the threshold.
    {1000, 999, 2999, 1998, {{0, 0, 0.999}, {0, 1, 0.0010000000000000883}}, {}},
};

void PrintTo(const DnCase &c, std::ostream *os) { *os << c.inLen << " to " << c.outLen; }

class DnTable : public ::testing::TestWithParam<DnCase> {};

void expectRecord(const InterpInfo &r, const DnRecord &want) {
    EXPECT_EQ(r.outIndex, want.outIndex);
    EXPECT_EQ(r.inIndex0, want.inIndex0);
    EXPECT_TRUE(sameDouble(r.weight0, want.weight0));
}

TEST_P(DnTable, MatchesGoldenRecords) {
    const DnCase &c = GetParam();
    testhost::detail::takeMallocLog();
    int32_t count = -1;
    InterpInfo *t = interpInfoDn(c.inLen, c.outLen, &count);
    const std::vector<size_t> requests = testhost::detail::takeMallocLog();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], (size_t)c.capacity * sizeof(InterpInfo));
    ASSERT_EQ(count, c.count);
    for (size_t i = 0; i < c.head.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        expectRecord(t[i], c.head[i]);
    }
    for (size_t i = 0; i < c.tail.size(); ++i) {
        const size_t at = (size_t)count - c.tail.size() + i;
        SCOPED_TRACE("record " + std::to_string(at));
        expectRecord(t[at], c.tail[i]);
    }
    mxFree(t);
}

INSTANTIATE_TEST_SUITE_P(Golden, DnTable, ::testing::ValuesIn(kDnCases),
                         [](const ::testing::TestParamInfo<DnCase> &i) {
                             return lengthsName(i.param.inLen, i.param.outLen);
                         });

TEST(DnTable, WholeRecordsOf93To1AllCarryTheRatio) {
    int32_t count = 0;
    InterpInfo *t = interpInfoDn(93, 1, &count);
    ASSERT_EQ(count, 93);
    for (int k = 0; k < 92; ++k) {
        EXPECT_EQ(t[k].inIndex0, k);
        EXPECT_TRUE(sameDouble(t[k].weight0, 0.010752688172043012)) << k;
    }
    mxFree(t);
}

TEST(DnTable, EmptyOutputIsAnEmptyTableInOneBlock) {
    for (int inLen : {0, 1, 5}) {
        testhost::detail::takeMallocLog();
        const int before = testhost::detail::liveBlockCount();
        int32_t count = -1;
        InterpInfo *t = interpInfoDn(inLen, 0, &count);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(testhost::detail::takeMallocLog().size(), 1u);
        mxFree(t);
        EXPECT_EQ(testhost::detail::liveBlockCount(), before);
    }
}

TEST(UpTable, EmptyInputNamesNoSample) {
    int32_t count = -1;
    InterpInfo *t = interpInfoUp(0, 3, &count);
    EXPECT_EQ(count, 0);
    mxFree(t);
}

TEST(UpTable, NoOutputStillReturnsABlock) {
    testhost::detail::takeMallocLog();
    int32_t count = -1;
    InterpInfo *t = interpInfoUp(3, 0, &count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(testhost::detail::takeMallocLog().size(), 1u);
    mxFree(t);
}

// Structural rules every area table keeps, whatever the lengths.
void checkAreaInvariants(int inLen, int outLen) {
    testhost::detail::takeMallocLog();
    int32_t count = -1;
    InterpInfo *t = interpInfoDn(inLen, outLen, &count);
    const size_t capacity = testhost::detail::takeMallocLog().at(0) / sizeof(InterpInfo);
    SCOPED_TRACE(std::to_string(inLen) + " -> " + std::to_string(outLen));
    ASSERT_GE(count, outLen);
    ASSERT_LE((size_t)count, capacity);
    ASSERT_LE(count, inLen + outLen - 1);
    int expectOut = 0;
    double sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        const InterpInfo &r = t[i];
        ASSERT_GE(r.inIndex0, 0);
        ASSERT_LT(r.inIndex0, inLen);
        ASSERT_GT(r.weight0, 0.0);
        if (r.outIndex != expectOut) {
            ASSERT_EQ(r.outIndex, expectOut + 1) << "every output sample has a record";
            EXPECT_NEAR(sum, 1.0, 0.001 * 2 * outLen / inLen + 1e-9);
            sum = 0;
            expectOut = r.outIndex;
        } else if (i > 0) {
            ASSERT_GT(r.inIndex0, t[i - 1].inIndex0);
        }
        sum += r.weight0;
    }
    EXPECT_EQ(expectOut, outLen - 1);
    mxFree(t);
}

TEST(DnTable, InvariantsHoldOverASweepOfLengths) {
    for (int inLen = 1; inLen <= 60; ++inLen)
        for (int outLen = 1; outLen <= inLen; ++outLen) checkAreaInvariants(inLen, outLen);
    const int large[][2] = {{4000, 1480}, {6000, 2220}, {1000, 999}, {99991, 7}, {65536, 65535}};
    for (const auto &p : large) checkAreaInvariants(p[0], p[1]);
}

// The accumulated end of the last output sample drifts about 0.0018 past
// the line here; no record may name the sample beyond it.
TEST(DnTable, LongLineDriftNamesNoSampleBeyondTheLine) {
    const int32_t inLen = 29723689, outLen = 3992190;
    int32_t count = 0;
    InterpInfo *t = interpInfoDn(inLen, outLen, &count);
    ASSERT_GT(count, 0);
    int32_t maxIndex = 0;
    for (int32_t i = 0; i < count; ++i) maxIndex = t[i].inIndex0 > maxIndex ? t[i].inIndex0 : maxIndex;
    EXPECT_EQ(maxIndex, inLen - 1);
    EXPECT_EQ(t[count - 1].outIndex, outLen - 1);
    mxFree(t);
}

TEST(UpTable, InvariantsHoldOverASweepOfLengths) {
    for (int inLen = 1; inLen <= 40; ++inLen) {
        for (int outLen = inLen + 1; outLen <= 90; ++outLen) {
            int32_t count = 0;
            InterpInfo *t = interpInfoUp(inLen, outLen, &count);
            ASSERT_EQ(count, outLen);
            for (int i = 0; i < outLen; ++i) {
                const InterpInfo &r = t[i];
                ASSERT_EQ(r.outIndex, i);
                ASSERT_TRUE(0 <= r.inIndex0 && r.inIndex0 <= r.inIndex1 && r.inIndex1 <= inLen - 1);
                ASSERT_TRUE(r.inIndex1 == r.inIndex0 + 1 || (r.inIndex1 == r.inIndex0 && r.weight1 == 0));
                ASSERT_TRUE(r.weight1 >= 0 && r.weight1 < 1);
                ASSERT_TRUE(sameDouble(r.weight0, 1.0 - r.weight1));
            }
            mxFree(t);
        }
    }
}

}  // namespace

namespace {

// The walks' integer floor and ceil give the C library's, over the whole
// range positions take: negative halves, signed zeros, whole numbers and
// their neighbours, up to the largest line.
TEST(TableWalk, IndexRoundingMatchesTheCLibrary) {
    std::vector<double> xs = {-0.5, -0.25, -1e-300, -0.0, 0.0, 1e-300, 0.5, 1.0, 2.5, 2147483646.5, 2147483646.0};
    for (double whole : {1.0, 2.0, 3.0, 1024.0, 1e6, 123456789.0, 2147483646.0}) {
        xs.push_back(nextafter(whole, 0.0));
        xs.push_back(nextafter(whole, 1e300));
    }
    uint64_t state = 88172645463325252ull;
    for (int i = 0; i < 100000; ++i) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        xs.push_back((double)(state >> 11) * (2147483646.0 / 9007199254740992.0) - 0.5);
    }
    for (double x : xs) {
        ASSERT_EQ(floorIndex(x), (int32_t)floor(x)) << describe(x);
        ASSERT_EQ(ceilIndex(x), (int32_t)ceil(x)) << describe(x);
    }
}

// Every piece the walk gives, in order, with its weight's bits.
struct PieceLog {
    std::vector<int32_t> out, in;
    std::vector<uint64_t> weightBits;
    void piece(int32_t k, int32_t i, double w) {
        out.push_back(k), in.push_back(i), weightBits.push_back(bitsOf(w));
    }
    bool operator==(const PieceLog &o) const { return out == o.out && in == o.in && weightBits == o.weightBits; }
};

// The shortcut for whole steps gives the general walk's pieces exactly:
// whole factors (steps the walk finds whole) and their near neighbours
// (which are not whole and take the general walk), short and long lines,
// the whole line into one output.
TEST(TableWalk, WholeStepShortcutGivesTheStepwisePieces) {
    std::vector<std::pair<int32_t, int32_t>> lengths;
    for (int32_t out = 1; out <= 40; ++out)
        for (int32_t m = 1; m <= 12; ++m)
            for (int32_t extra : {-1, 0, 1})
                if (out * m + extra >= out) lengths.push_back({out * m + extra, out});
    for (const auto &p : std::vector<std::pair<int32_t, int32_t>>{
             {100000, 50000}, {6000, 3000}, {3000000, 1000000}, {2999997, 999999}, {7, 1}})
        lengths.push_back(p);
    int whole = 0;
    for (const auto &p : lengths) {
        const int32_t inLen = p.first, outLen = p.second;
        PieceLog got, want;
        walkArea(inLen, outLen, got);
        walkAreaStepwise(inLen, outLen, want);
        ASSERT_TRUE(got == want) << inLen << " to " << outLen;
        const double step = walkStep(inLen, outLen);
        whole += step == floor(step);
    }
    EXPECT_GT(whole, 400);  // the shortcut itself was taken
}

// The fast sums of a row (oneRow, one_line.h) give each output maxWholePieces
// slots for its whole pieces, a bound that allows for the rounding of each
// addition. It holds on lines up to 2^27 samples, where positions are
// large enough for that rounding to count, for a step just below a whole
// number (3 - 2^-25) and ratios just below 1 and 0.3.
TEST(TableWalk, NoOutputHasMoreWholePiecesThanTheBound) {
    struct WholeCount {
        double ratio;
        int32_t out = -1, count = 0, most = 0;
        void piece(int32_t k, int32_t, double w) {
            if (k != out) out = k, count = 0;
            if (w == ratio && ++count > most) most = count;
        }
    };
    const struct {
        int32_t inLen, outLen;
    } kCases[] = {{3 * 33554432 - 1, 33554432}, {134217727, 40265318}, {134217728, 134217727}, {12287, 4096}};
    for (const auto &c : kCases) {
        WholeCount count;
        count.ratio = walkRatio(c.inLen, c.outLen);
        walkAreaStepwise(c.inLen, c.outLen, count);
        EXPECT_LE(count.most, maxWholePieces(c.inLen, c.outLen)) << c.inLen << " to " << c.outLen;
    }
}

// The eight-lane sums of a row (one_line_avx512.h) take k outputs' samples
// from one window of 16 where footprintsFitWindow says they fit: from the
// sample before the first one's footprint to the last one's last sample.
// It holds on lines past 2^26 samples, with steps just inside the bounds
// (1.875 for eight footprints, 3.75 for four), where the rounding of the
// additions counts.
TEST(TableWalk, FootprintsThatFitAWindowLieInIt) {
    const struct {
        int32_t inLen, outLen, k;
    } kCases[] = {{125829080, 67108864, 8}, {125829100, 33554432, 4}, {1874, 1000, 8}, {3749, 1000, 4}};
    for (const auto &c : kCases) {
        ASSERT_TRUE(footprintsFitWindow(c.inLen, c.outLen, c.k, 16)) << c.inLen << " to " << c.outLen;
        WalkState w = walkStart(c.inLen, c.outLen, false);
        std::vector<int32_t> before(c.k);  // the sample before each of the last k footprints, by output mod k
        int32_t widest = 0;
        for (int32_t j = 0; j < c.outLen; ++j, advanceArea(w)) {
            before[j % c.k] = ceilIndex(w.start) - 1;
            if (j + 1 >= c.k) {
                const int32_t span = floorIndex(w.end) - before[(j + 1) % c.k] + 1;
                if (span > widest) widest = span;
            }
        }
        EXPECT_LE(widest, 16) << c.inLen << " to " << c.outLen;
        EXPECT_GE(widest, 16) << c.inLen << " to " << c.outLen;  // the bound is tight
    }
    EXPECT_FALSE(footprintsFitWindow(1876, 1000, 8, 16));
    EXPECT_FALSE(footprintsFitWindow(3751, 1000, 4, 16));
}

// walkAhead makes the chain of the walk's additions a block at a time; every
// double must be the one the additions one by one give. Over everyday
// steps (areas of x0.3, 999/1000, 2/3, 0.37; lerps of x2 and x1.7), random
// ones, and steps half way between two multiples of some binade's spacing
// (one bit below it set; with the rest of the step an even or an odd
// multiple), which round by the last bit of the sum: from zero, from a
// lerp's negative first centre, and from far out (near 2^20, 2^30, 2^31),
// through the changes of binade, in blocks of assorted lengths and in
// blocks that end exactly at, just before and just after each change.
TEST(TableWalk, ChainAheadGivesTheAdditionsOneByOne) {
    struct ChainCase {
        double start, step;
        int32_t links;
    };
    std::vector<ChainCase> cases;
    const double everyday[] = {walkStep(1000000, 300000), walkStep(1000, 999), walkStep(3, 2),
                               walkStep(100, 37), walkStep(500, 1000), walkStep(10, 17)};
    const double tie[] = {1.5 + 0x1p-40,                // half of 2^-39, the spacing in [2^13, 2^14); rest even
                          1.5 + 0x1p-39 + 0x1p-40,      // the same, rest odd
                          3.0 + 0x1p-34,                // half the spacing in [2^19, 2^20)
                          0.25 + 0x1p-23 + 0x1p-24};    // half the spacing in [2^29, 2^30)
    const double far[] = {0x1p20, 0x1p30, 0x1p31};
    for (double step : everyday) cases.push_back({0.0, step, 400000});
    for (double step : everyday) cases.push_back({step * 0.5 - 0.5, step, 4000});
    for (double step : tie) cases.push_back({0.0, step, 100000});
    for (double step : tie)
        for (double top : far) cases.push_back({top - 5000.0 * step, step, 10000});
    for (double top : {0x1p14, 0x1p20, 0x1p30})
        for (double step : tie) cases.push_back({top - 5000.0 * step, step, 10000});
    for (double step : everyday)
        for (double top : far) cases.push_back({top - 3000.0 * step, step, 6000});
    // Steps below half the spacing (the chain stands still) and at half of it.
    cases.push_back({0x1p30, 0x1p-24, 1000});
    cases.push_back({0x1p30, 0x1p-23, 1000});
    cases.push_back({0x1p30 + 0x1p-22, 0x1p-23, 1000});
    std::mt19937_64 rng(7);
    for (int r = 0; r < 40; ++r) {
        const double step = ldexp(1.0 + (double)(rng() >> 12) * 0x1p-52, (int)(rng() % 16) - 10);
        const double start = r % 2 ? 0.0 : ldexp((double)(rng() >> 11) * 0x1p-53, (int)(rng() % 31));
        cases.push_back({start, step, 20000});
    }
    const int32_t lengths[] = {64, 1, 10, 9, 17, 8, 100, 2, 63, 1000};
    size_t casesThatCross = 0;
    for (const ChainCase &c : cases) {
        std::vector<double> chain(1, c.start);
        for (int32_t i = 0; i < c.links; ++i) chain.push_back(chain.back() + c.step);
        // Blocks ending where the binade changes, and one either side.
        std::vector<int32_t> changes;
        for (int32_t i = 1; i <= c.links; ++i)
            if (chain[i] > 0.0 && chain[i - 1] > 0.0 && ilogb(chain[i]) != ilogb(chain[i - 1]))
                for (int32_t at : {i - 1, i, i + 1}) changes.push_back(at);
        casesThatCross += !changes.empty();
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<double> out((size_t)c.links + 1);
            double x = c.start;
            int32_t done = 0, next = 0;
            for (size_t b = 0; done < c.links; ++b) {
                int32_t n = lengths[b % (sizeof lengths / sizeof lengths[0])];
                if (pass == 1) {
                    while (next < (int32_t)changes.size() && changes[next] <= done) ++next;
                    n = next < (int32_t)changes.size() ? changes[next] - done : c.links - done;
                }
                if (n > c.links - done) n = c.links - done;
                x = walkAhead(x, c.step, out.data() + done + 1, n);
                done += n;
                ASSERT_TRUE(sameDouble(x, chain[done])) << "start " << describe(c.start) << " step "
                                                        << describe(c.step) << " after " << done;
            }
            for (int32_t i = 1; i <= c.links; ++i)
                ASSERT_TRUE(sameDouble(out[i], chain[i]))
                    << "start " << describe(c.start) << " step " << describe(c.step) << " link " << i;
        }
    }
    EXPECT_GE(casesThatCross, cases.size() - 20);  // all but some random ones change binade
    // The binade's end, made by arithmetic: a compiler that took (x + t) - t
    // for x would leave the bits right but make every link one by one.
    for (double x : {1.0, 1.5, 0x1p20 - 0x1p-32, 0x1p30, 3.3, 0x1p-1000, 0x1.fffffffffffffp958})
        EXPECT_EQ(binadeTop(x), ldexp(1.0, ilogb(x) + 1)) << describe(x);
}

}  // namespace
