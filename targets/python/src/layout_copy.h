// Copies between NumPy layouts and the column-major planes the core reads
// and writes, in tiles that both sides' cache lines survive.
#ifndef BOXLERP_PYTHON_LAYOUT_COPY_H
#define BOXLERP_PYTHON_LAYOUT_COPY_H

#include <stddef.h>
#include <stdint.h>

// A view of up to three axes of doubles: extents and signed byte strides
// (a 2-D array has a third axis of extent 1).
struct DoubleView {
    char *data;
    int64_t extent[3];
    int64_t stride[3];
};

// dst[i] = src[i] for every index; both views have the same extents. Plain
// moves of doubles: no value is changed, -0 and NaN payloads included.
void copyView(const DoubleView &src, const DoubleView &dst);

#endif
