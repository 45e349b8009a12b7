// The straightforward pass that the schedule is compared with: values,
// transposed layout, adding versus overwriting, and the table's life.
#include <math.h>

#include <limits>
#include <vector>

#include "core/boxlerp_core.h"
#include "harness/testhost/host_state.h"
#include "tests/bits.h"
#include "tests/case_names.h"
#include "tests/reference/resample_reference.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct PassCase {
    const char *name;
    std::vector<double> src;
    int inLen, outLen, nLines, nPlanes;
    std::vector<double> dstBefore;  // empty: zeros
    std::vector<double> expected;
};

const PassCase kPassCases[] = {
    {"enlarge_one_line", {1, 2}, 2, 4, 1, 1, {}, {1, 1.25, 1.75, 2}},
    {"enlarge_two_lines_interleaves", {1, 2, 10, 20}, 2, 4, 2, 1, {}, {1, 10, 1.25, 12.5, 1.75, 17.5, 2, 20}},
    {"shrink_two_lines", {1, 2, 3, 4, 10, 20, 30, 40}, 4, 2, 2, 1, {}, {1.5, 15, 3.5, 35}},
    {"shrink_two_planes",
     // clang-format off
     {1, 2, 3, 4, 5, 6, 7, 8, 10, 20, 30, 40, 50, 60, 70, 80}, 4, 2, 2, 2, {},
     // clang-format on
     {1.5, 5.5, 3.5, 7.5, 15, 55, 35, 75}},
    {"area_adds_to_destination", {1, 2, 3, 4}, 4, 2, 1, 1, {100, 100}, {101.5, 103.5}},
    {"enlarging_overwrites", {1, 2}, 2, 4, 1, 1, {100, 100, 100, 100}, {1, 1.25, 1.75, 2}},
    // Equal lengths average with weight 1; -0 added to +0 gives +0.
    {"equal_lengths", {5, -0.0, 7}, 3, 3, 1, 1, {}, {5, 0.0, 7}},
    {"shrink_3_to_2", {3, 6, 9}, 3, 2, 1, 1, {}, {4, 8}},
    {"shrink_5_to_3", {1, 2, 3, 4, 5}, 5, 3, 1, 1, {}, {1.4, 3, 4.6}},
    {"shrink_4_to_1", {1, 2, 3, 4}, 4, 1, 1, 1, {}, {2.5}},
    {"single_sample_repeated", {7}, 1, 3, 1, 1, {}, {7, 7, 7}},
    {"enlarge_3_to_5", {1, 2, 4}, 3, 5, 1, 1, {}, {1, 1.4, 2, 3.2, 4}},
    // A zero weight does not mask a non-finite neighbour: its product is added.
    {"infinity_not_masked", {1, 2, kInf}, 3, 5, 1, 1, {}, {1, 1.4, kNaN, kInf, kNaN}},
    {"nan_not_masked", {1, 2, kNaN}, 3, 5, 1, 1, {}, {1, 1.4, kNaN, kNaN, kNaN}},
    {"no_lines", {1, 2}, 2, 4, 0, 1, {9, 9, 9, 9}, {9, 9, 9, 9}},
    {"no_planes", {1, 2}, 2, 4, 1, 0, {9, 9, 9, 9}, {9, 9, 9, 9}},
    {"no_output", {1, 2, 3}, 3, 0, 1, 1, {9}, {9}},
};

void PrintTo(const PassCase &c, std::ostream *os) { *os << c.name; }

class Pass : public ::testing::TestWithParam<PassCase> {};

TEST_P(Pass, GivesExactValues) {
    const PassCase &c = GetParam();
    std::vector<double> dst = c.dstBefore.empty() ? std::vector<double>(c.expected.size(), 0.0) : c.dstBefore;
    const int before = testhost::detail::liveBlockCount();
    testhost::detail::takeMallocLog();
    resampleReference(c.src.data(), dst.data(), c.inLen, c.outLen, c.nLines, c.nPlanes);
    // One table, built and freed, on every path.
    EXPECT_EQ(testhost::detail::takeMallocLog().size(), 1u);
    EXPECT_EQ(testhost::detail::liveBlockCount(), before);
    ASSERT_EQ(dst.size(), c.expected.size());
    for (size_t i = 0; i < dst.size(); ++i) EXPECT_TRUE(sameDouble(dst[i], c.expected[i])) << "element " << i;
}

INSTANTIATE_TEST_SUITE_P(Golden, Pass, ::testing::ValuesIn(kPassCases),
                         caseName<PassCase>);

TEST(Pass, LeavesOutSliversBelowTheThreshold) {
    std::vector<double> src(1001, 1.0), dst(1000, 0.0);
    resampleReference(src.data(), dst.data(), 1001, 1000, 1, 1);
    EXPECT_TRUE(sameDouble(dst[0], 0.999000999000999));
}

// Two passes as the entry point runs them: the second restores orientation.
TEST(Pass, TwoPassesResizeBothDimensions) {
    const std::vector<double> a = {1, 4, 2, 5, 3, 6};  // 2x3, column-major
    std::vector<double> mid(12, 0.0), b(8, 0.0);
    resampleReference(a.data(), mid.data(), 2, 4, 3, 1);
    const double wantMid[] = {1, 2, 3, 1.75, 2.75, 3.75, 3.25, 4.25, 5.25, 4, 5, 6};
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(sameDouble(mid[i], wantMid[i])) << i;
    resampleReference(mid.data(), b.data(), 3, 2, 4, 1);
    // 4x2 result, column-major.
    const double wantB[] = {1.3333333333333333, 2.083333333333333, 3.583333333333333, 4.333333333333333,
                            2.6666666666666665, 3.4166666666666665, 4.916666666666666, 5.666666666666666};
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(sameDouble(b[i], wantB[i])) << i;
}

TEST(Pass, EmptyInputLineLeavesDestinationAtZero) {
    std::vector<double> dst(6, 0.0);
    const double none = 0;
    resampleReference(&none, dst.data(), 0, 3, 2, 1);
    for (double v : dst) EXPECT_TRUE(sameDouble(v, 0.0));
}

// An empty array can still have 2^31 - 1 planes (or lines): the pass must
// not walk them, since their offsets overflow 32 bits, and must not touch
// dst, which has no elements.
TEST(Pass, EmptyLinesOverMaximalPlanesAreNotWalked) {
    const int32_t kMaxCount = 2147483647;
    const double none = 0;
    double guard = 9;
    resampleReference(&none, &guard, 0, 0, 5, kMaxCount);  // 0 x 5 planes shrunk to 0
    resampleReference(&none, &guard, 3, 6, 0, kMaxCount);  // no lines per plane
    resampleReference(&none, &guard, 0, 0, kMaxCount, 1);  // lines with no samples
    EXPECT_TRUE(sameDouble(guard, 9));
}

}  // namespace
