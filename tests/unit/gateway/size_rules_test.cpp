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

// The wide-shape check, in the host's unsigned sizes and in Octave's signed
// ones: a dimension is refused before the element count, a negative one
// like a huge one, and an empty array passes whatever its other sizes.
struct WideShapeCase {
    const char *name;
    int64_t dims[3];
    WideShapeStatus status;
};

const WideShapeCase kWideShapeCases[] = {
    // clang-format off
    {"fits",                     {2, 3, 4},                   kWideShapeOk},
    {"most_elements",            {2147483647, 1, 1},          kWideShapeOk},
    {"empty_with_largest_dims",  {2147483647, 0, 2147483647}, kWideShapeOk},
    {"dimension_2_pow_31",       {1, 2147483648LL, 1},        kWideDimensionTooLarge},
    {"dimension_before_count",   {0, 46341, 4294967296LL},    kWideDimensionTooLarge},
    {"one_element_too_many",     {65536, 32768, 1},           kWideTooManyElements},
    {"count_over_three_dims",    {1024, 1024, 2048},          kWideTooManyElements},
    {"negative_dimension",       {2, -1, 2},                  kWideDimensionTooLarge},
    // clang-format on
};

TEST(SizeRules, WideShapeInBothSizeTypes) {
    for (const WideShapeCase &c : kWideShapeCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkWideShape(c.dims, 3), c.status);
        if (c.dims[0] >= 0 && c.dims[1] >= 0 && c.dims[2] >= 0) {
            const size_t unsignedDims[3] = {(size_t)c.dims[0], (size_t)c.dims[1], (size_t)c.dims[2]};
            EXPECT_EQ(checkWideShape(unsignedDims, 3), c.status);
        }
    }
}

}  // namespace
