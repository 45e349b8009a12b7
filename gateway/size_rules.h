// Output sizes: the two scale-form rules and the checks that keep every size
// inside the module's 32-bit limits. Pure functions, so both rules can be
// tested in every build; the build picks its rule at compile time.
#ifndef BOXLERP_SIZE_RULES_H
#define BOXLERP_SIZE_RULES_H

#include <math.h>
#include <stddef.h>
#include <stdint.h>

// Ceiling rule (Mac and most builds): a product that is already whole stays.
static inline double scaledSizeCeiling(int32_t inSize, double scale) {
    return ceil((double)inSize * scale);
}

// Nearest rule (Windows): halves go up. Formed as a sum that the conversion
// truncates, not with a library rounding function, so it matches bit for bit.
static inline double scaledSizeNearest(int32_t inSize, double scale) {
    return (double)inSize * scale + 0.5;
}

static inline double scaledSize(int32_t inSize, double scale) {
#if defined(BOXLERP_RULE_NEAREST)
    return scaledSizeNearest(inSize, scale);
#else
    return scaledSizeCeiling(inSize, scale);
#endif
}

enum SizeStatus {
    kSizeOk,
    kSizeNegative,
    kSizeTooLarge
};

// Converts a finite size value, truncating toward zero, when the result is
// a valid 32-bit size. Anything from -1 (exclusive) up truncates to 0 or more.
static inline SizeStatus wholeSize(double value, int32_t *size) {
    if (value <= -1.0) return kSizeNegative;
    if (!(value < 2147483648.0)) return kSizeTooLarge;
    *size = (int32_t)value;
    return kSizeOk;
}

// True when a * b * c (all >= 0) is at most 2^31 - 1, the most elements the
// passes can index with 32-bit arithmetic.
static inline bool fitsElementLimit(int32_t a, int32_t b, int32_t c) {
    const int64_t ab = (int64_t)a * b;
    if (ab == 0 || c == 0) return true;
    if (ab > INT32_MAX) return false;
    return ab * c <= INT32_MAX;
}

enum WideShapeStatus {
    kWideShapeOk,
    kWideDimensionTooLarge,
    kWideTooManyElements
};

// A shape given in 64-bit sizes (the host's size_t ones, or Octave's signed
// ones, where a negative size is as unusable as a huge one): first every
// dimension must be below 2^31, then the element count at most 2^31 - 1 (an
// empty array has none). The gateway of the builds with 64-bit sizes and
// the Octave adapter both check A with it.
template <typename WideSize>
static inline WideShapeStatus checkWideShape(const WideSize *dims, size_t ndim) {
    for (size_t i = 0; i < ndim; ++i)
        if ((uint64_t)dims[i] > (uint64_t)INT32_MAX) return kWideDimensionTooLarge;
    uint64_t count = 1;
    for (size_t i = 0; i < ndim; ++i) {
        count *= (uint64_t)dims[i];  // both factors below 2^31: no overflow
        if (count == 0) break;
        if (count > (uint64_t)INT32_MAX) return kWideTooManyElements;
    }
    return kWideShapeOk;
}

#endif
