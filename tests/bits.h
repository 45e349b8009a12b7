// Exact comparison of doubles: the results are bit patterns, not approximations.
#ifndef BOXLERP_TEST_BITS_H
#define BOXLERP_TEST_BITS_H

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

inline uint64_t bitsOf(double v) {
    uint64_t b;
    memcpy(&b, &v, sizeof b);
    return b;
}

inline std::string describe(double v) {
    char s[64];
    snprintf(s, sizeof s, "%.17g (0x%016llx)", v, (unsigned long long)bitsOf(v));
    return s;
}

// Same bits; any NaN matches any NaN, since no caller can rely on a payload.
inline ::testing::AssertionResult sameDouble(double actual, double expected) {
    if (bitsOf(actual) == bitsOf(expected) || (actual != actual && expected != expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << describe(actual) << ", want " << describe(expected);
}

#endif
