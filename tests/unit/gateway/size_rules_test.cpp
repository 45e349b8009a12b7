// Both scale-form rules and the 32-bit size checks, whichever rule this
// build ships with.
#include "gateway/size_rules.h"
#include "tests/bits.h"

namespace {

struct RuleCase {
    int inSize;
    double scale;
    int ceiling, nearest;
};

const RuleCase kRuleCases[] = {
    {5, 0.25, 2, 1},      // product 1.25
    {100, 1.1, 111, 110},  // product 110.00000000000001
    {5, 0.5, 3, 3},       // product exactly 2.5: halves go up
    {3, 0.1, 1, 0},       // product 0.30000000000000004
    {7, 1, 7, 7},
    {3, 2, 6, 6},
    {0, 2, 0, 0},
    {640, 0.37, 237, 237},  // 236.8
    {4000, 0.37, 1480, 1480},
    {480, 0.5, 240, 240},
};

TEST(SizeRules, BothRulesOnTheirCases) {
    for (const RuleCase &c : kRuleCases) {
        SCOPED_TRACE(std::to_string(c.inSize) + " x " + describe(c.scale));
        int32_t size = -1;
        ASSERT_EQ(wholeSize(scaledSizeCeiling(c.inSize, c.scale), &size), kSizeOk);
        EXPECT_EQ(size, c.ceiling);
        ASSERT_EQ(wholeSize(scaledSizeNearest(c.inSize, c.scale), &size), kSizeOk);
        EXPECT_EQ(size, c.nearest);
    }
}

TEST(SizeRules, ProductOf100And1_1IsNotWhole) {
    EXPECT_TRUE(sameDouble(100.0 * 1.1, 110.00000000000001));
}

TEST(SizeRules, WholeSizeTruncatesAndBounds) {
    struct {
        double value;
        SizeStatus status;
        int size;
    } cases[] = {
        // clang-format off
        {2.9, kSizeOk, 2},          {3.99, kSizeOk, 3},
        {-0.5, kSizeOk, 0},         {-0.0, kSizeOk, 0},
        {-0.9999999999999999, kSizeOk, 0}, {-1.0, kSizeNegative, 0},
        {-1e300, kSizeNegative, 0}, {2147483647.9, kSizeOk, 2147483647},
        {2147483648.0, kSizeTooLarge, 0}, {1e300, kSizeTooLarge, 0},
        // clang-format on
    };
    for (const auto &c : cases) {
        int32_t size = -7;
        EXPECT_EQ(wholeSize(c.value, &size), c.status) << describe(c.value);
        if (c.status == kSizeOk) {
            EXPECT_EQ(size, c.size);
        }
    }
}

TEST(SizeRules, ElementLimitIs2Pow31Minus1) {
    EXPECT_TRUE(fitsElementLimit(46340, 46340, 1));
    EXPECT_FALSE(fitsElementLimit(46341, 46341, 1));
    EXPECT_TRUE(fitsElementLimit(2147483647, 1, 1));
    EXPECT_FALSE(fitsElementLimit(1073741824, 1, 2));
    EXPECT_TRUE(fitsElementLimit(2147483647, 2147483647, 0));  // no elements at all
    EXPECT_FALSE(fitsElementLimit(2147483647, 2147483647, 2147483647));
}

}  // namespace
