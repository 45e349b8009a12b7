// The timing mode's recycled result blocks: a block comes back only for an
// array of the same byte size, and always zero-filled, as a created array
// must be; turning the mode off frees what was kept.
#include <string.h>

#include <gtest/gtest.h>

#include "harness/testhost/test_host.h"

namespace {

TEST(KeptBlocks, ComeBackZeroFilledForTheSameSizeOnly) {
    testhost::keepDataBlocks(true);
    mxArray *a = testhost::createArray(testhost::kDouble, {4, 5}, false);
    double *block = (double *)testhost::realData(a);
    memset(block, 0xff, 20 * sizeof(double));  // NaNs, so that a block not zeroed shows
    testhost::destroyArray(a);

    mxArray *other = testhost::createArray(testhost::kDouble, {4, 6}, false);  // another size
    EXPECT_NE(testhost::realData(other), (void *)block);
    mxArray *same = testhost::createArray(testhost::kDouble, {5, 4}, false);  // the same bytes
    EXPECT_EQ(testhost::realData(same), (void *)block);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(((double *)testhost::realData(same))[i], 0.0) << i;
    testhost::destroyArray(other);
    testhost::destroyArray(same);
    testhost::keepDataBlocks(false);  // frees both (leak checkers see the rest)

    mxArray *fresh = testhost::createArray(testhost::kDouble, {4, 5}, false);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(((double *)testhost::realData(fresh))[i], 0.0) << i;
    testhost::destroyArray(fresh);
}

}  // namespace
