// Host arrays: class, dimensions, complexity and separate real and imaginary
// data blocks, column-major.
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "host_state.h"
#include "old_size_names.h"

struct mxArray_tag {
    mxClassID classID;
    std::vector<size_t> dims;
    std::vector<int> dims32;  // the *_700 view; empty when a dimension does not fit
    bool complex;
    bool sparse;
    void *real;
    void *imag;
};

namespace {
std::vector<mxArray *> g_callArrays;
int g_created = 0;
bool g_inCall = false;
// keepDataBlocks: the real data blocks of destroyed arrays, by byte size.
bool g_keepBlocks = false;
std::vector<std::pair<size_t, void *>> g_keptBlocks;

// A zero-filled block of bytes: a kept one of that size when there is one.
void *zeroedBlock(size_t n, size_t size) {
    for (size_t i = 0; i < g_keptBlocks.size(); ++i) {
        if (g_keptBlocks[i].first != n * size) continue;
        void *block = g_keptBlocks[i].second;
        g_keptBlocks.erase(g_keptBlocks.begin() + (ptrdiff_t)i);
        return memset(block, 0, n * size);
    }
    return calloc(n, size);
}

struct ClassInfo {
    const char *name;
    mxClassID id;
    size_t size;
};
const ClassInfo kClasses[] = {
    // clang-format off
    {"logical", testhost::kLogical, 1}, {"char", testhost::kChar, 2},
    {"double", testhost::kDouble, 8},   {"single", testhost::kSingle, 4},
    {"int8", testhost::kInt8, 1},       {"uint8", testhost::kUint8, 1},
    {"int16", testhost::kInt16, 2},     {"uint16", testhost::kUint16, 2},
    {"int32", testhost::kInt32, 4},     {"uint32", testhost::kUint32, 4},
    {"int64", testhost::kInt64, 8},     {"uint64", testhost::kUint64, 8},
    {"cell", testhost::kCell, 0},       {"struct", testhost::kStruct, 0},
    // clang-format on
    {"function_handle", testhost::kFunction, 0},
};

std::vector<size_t> hostDims(const std::vector<size_t> &given) {
    std::vector<size_t> dims = given;
    while (dims.size() < 2) dims.push_back(1);
    while (dims.size() > 2 && dims.back() == 1) dims.pop_back();
    return dims;
}

// Element count, or SIZE_MAX when it cannot be counted in size_t.
size_t countOf(const std::vector<size_t> &dims) {
    size_t n = 1;
    for (size_t d : dims) {
        if (d != 0 && n > SIZE_MAX / d) return SIZE_MAX;
        n *= d;
    }
    return n;
}

std::vector<int> narrowDims(const std::vector<size_t> &dims) {
    std::vector<int> narrow;
    for (size_t d : dims) {
        if (d > (size_t)INT32_MAX) return std::vector<int>();
        narrow.push_back((int)d);
    }
    return narrow;
}

// Integer classes round to nearest and saturate; NaN becomes 0.
template <typename T>
T toInteger(double v, double lo, double hi) {
    if (v != v) return 0;
    if (v <= lo) return (T)lo;
    if (v >= hi) return (T)hi;
    return (T)(v < 0 ? ceil(v - 0.5) : floor(v + 0.5));
}

double fromElement(mxClassID id, const void *data, size_t i) {
    switch (id) {
    case testhost::kDouble: return ((const double *)data)[i];
    case testhost::kSingle: return ((const float *)data)[i];
    case testhost::kLogical: return ((const uint8_t *)data)[i];
    case testhost::kChar: return ((const uint16_t *)data)[i];
    case testhost::kInt8: return ((const int8_t *)data)[i];
    case testhost::kUint8: return ((const uint8_t *)data)[i];
    case testhost::kInt16: return ((const int16_t *)data)[i];
    case testhost::kUint16: return ((const uint16_t *)data)[i];
    case testhost::kInt32: return ((const int32_t *)data)[i];
    case testhost::kUint32: return ((const uint32_t *)data)[i];
    case testhost::kInt64: return (double)((const int64_t *)data)[i];
    case testhost::kUint64: return (double)((const uint64_t *)data)[i];
    }
    return 0;
}

mxArray *newArray(mxClassID classID, const std::vector<size_t> &given, bool complex, bool withData) {
    mxArray *a = new mxArray;
    a->classID = classID;
    a->dims = hostDims(given);
    a->dims32 = narrowDims(a->dims);
    a->complex = complex;
    a->sparse = false;
    a->real = nullptr;
    a->imag = nullptr;
    // A cell, struct or function handle gets no data block, whatever its
    // dimensions: only its class and dimensions are ever asked of it.
    if (withData && testhost::elementSize(classID) > 0) {
        const size_t n = countOf(a->dims);
        const size_t size = testhost::elementSize(classID);
        if (n == SIZE_MAX || (size && n > SIZE_MAX / size) || !testhost::detail::withinLimit(n * size)) {
            delete a;
            return nullptr;
        }
        if (n > 0) {
            a->real = zeroedBlock(n, size);
            if (complex) a->imag = calloc(n, size);
            if (!a->real || (complex && !a->imag)) {
                free(a->real);
                free(a->imag);
                delete a;
                return nullptr;
            }
        }
    }
    return a;
}
}  // namespace

namespace testhost {

size_t elementSize(mxClassID classID) {
    for (const ClassInfo &c : kClasses)
        if (c.id == classID) return c.size;
    return 0;
}

int classFromName(const std::string &name) {
    for (const ClassInfo &c : kClasses)
        if (name == c.name) return c.id;
    return -1;
}

const char *className(mxClassID classID) {
    for (const ClassInfo &c : kClasses)
        if (c.id == classID) return c.name;
    return "unknown";
}

mxArray *createArray(mxClassID classID, const std::vector<int> &dims, bool complex) {
    for (int d : dims)
        if (d < 0) abort();
    mxArray *a = newArray(classID, std::vector<size_t>(dims.begin(), dims.end()), complex, true);
    if (!a) abort();
    return a;
}

mxArray *createShapeOnly(mxClassID classID, const std::vector<size_t> &dims) {
    return newArray(classID, dims, false, false);
}

void destroyArray(mxArray *array) {
    if (!array) return;
    if (g_keepBlocks && array->real && !array->sparse) {
        g_keptBlocks.push_back(std::make_pair(countOf(array->dims) * elementSize(array->classID), array->real));
        array->real = nullptr;
    }
    free(array->real);
    free(array->imag);
    delete array;
}

void keepDataBlocks(bool keep) {
    g_keepBlocks = keep;
    if (keep) return;
    for (size_t i = 0; i < g_keptBlocks.size(); ++i) free(g_keptBlocks[i].second);
    g_keptBlocks.clear();
}

void setSparse(mxArray *array, bool sparse) { array->sparse = sparse; }
void *realData(mxArray *array) { return array->real; }
void *imagData(mxArray *array) { return array->imag; }
std::vector<int> dimensions(const mxArray *array) { return narrowDims(array->dims); }
size_t elementCount(const mxArray *array) { return countOf(array->dims); }

void setElement(mxArray *array, bool imaginary, size_t i, double v) {
    void *data = imaginary ? array->imag : array->real;
    switch (array->classID) {
    case kDouble: ((double *)data)[i] = v; break;
    case kSingle: ((float *)data)[i] = (float)v; break;
    case kLogical: ((uint8_t *)data)[i] = v != 0; break;
    case kChar: ((uint16_t *)data)[i] = toInteger<uint16_t>(v, 0, 65535); break;
    case kInt8: ((int8_t *)data)[i] = toInteger<int8_t>(v, -128, 127); break;
    case kUint8: ((uint8_t *)data)[i] = toInteger<uint8_t>(v, 0, 255); break;
    case kInt16: ((int16_t *)data)[i] = toInteger<int16_t>(v, -32768, 32767); break;
    case kUint16: ((uint16_t *)data)[i] = toInteger<uint16_t>(v, 0, 65535); break;
    case kInt32: ((int32_t *)data)[i] = toInteger<int32_t>(v, -2147483648.0, 2147483647.0); break;
    case kUint32: ((uint32_t *)data)[i] = toInteger<uint32_t>(v, 0, 4294967295.0); break;
    case kInt64:
        ((int64_t *)data)[i] = toInteger<int64_t>(v, -9223372036854775808.0, 9223372036854774784.0);
        break;
    case kUint64: ((uint64_t *)data)[i] = toInteger<uint64_t>(v, 0, 18446744073709549568.0); break;
    }
}

namespace detail {
void resetArrayStats() {
    g_created = 0;
    g_callArrays.clear();
}
int arraysCreatedInCall() { return g_created; }
void destroyCallArrays() {
    for (mxArray *a : g_callArrays) destroyArray(a);
    g_callArrays.clear();
}
void setCallActive(bool active) {
    g_inCall = active;
    if (!active) g_callArrays.clear();
}
// mxIsSparse, mxGetNumberOfDimensions_700 and mxGetClassID themselves are
// in mx_sparse.cpp.
bool arrayIsSparse(const mxArray *a) { return a->sparse; }
int arrayDimensionCount(const mxArray *a) { return (int)a->dims.size(); }
int arrayClass(const mxArray *a) { return a->classID; }
bool isCallArray(const mxArray *a) {
    return std::find(g_callArrays.begin(), g_callArrays.end(), a) != g_callArrays.end();
}
}  // namespace detail
}  // namespace testhost

// The 32-bit interface has no way to describe a dimension of 2^31 or more:
// such an array is refused rather than truncated.
extern "C" const int *mxGetDimensions_700(const mxArray *a) {
    if (a->dims32.empty()) testhost::detail::raiseError("test host: a dimension of A does not fit a 32-bit size");
    return a->dims32.data();
}
BOXLERP_OLD_SIZE_NAME(mxGetDimensions_700, mxGetDimensions);

extern "C" size_t mxGetNumberOfDimensions_730(const mxArray *a) { return a->dims.size(); }
extern "C" const size_t *mxGetDimensions_730(const mxArray *a) { return a->dims.data(); }
extern "C" void *mxGetData(const mxArray *a) { return a->real; }
extern "C" size_t mxGetElementSize(const mxArray *a) { return testhost::elementSize(a->classID); }

// A host may end the call when asked for the number in a cell, a struct or
// a function handle (Octave does), so this one does too, for every class
// without a data block.
extern "C" double mxGetScalar(const mxArray *a) {
    if (testhost::elementSize(a->classID) == 0)
        testhost::detail::raiseError("test host: mxGetScalar of an array without numeric data");
    if (!a->real || countOf(a->dims) == 0) return 0.0;
    return fromElement(a->classID, a->real, 0);
}

namespace {
// An error jumps out of the caller's frame without running destructors, so
// no local object may be alive when one is raised.
template <typename Dim>
mxArray *createCallArray(size_t ndim, const Dim *dims, mxClassID classID, mxComplexity complexity) {
    if (testhost::elementSize(classID) == 0) testhost::detail::raiseError("Unknown class.");
    mxArray *a;
    {
        const std::vector<size_t> given(dims, dims + ndim);
        a = newArray(classID, given, complexity != mxREAL, true);
    }
    if (!a) testhost::detail::refuseRequest();
    ++g_created;
    if (g_inCall) g_callArrays.push_back(a);
    return a;
}
}  // namespace

extern "C" mxArray *mxCreateNumericArray_700(int ndim, const int *dims, mxClassID classID,
                                             mxComplexity complexity) {
    if (ndim < 0) ndim = 0;
    for (int i = 0; i < ndim; ++i)
        if (dims[i] < 0) testhost::detail::raiseError("Negative dimension.");
    return createCallArray((size_t)ndim, dims, classID, complexity);
}
BOXLERP_OLD_SIZE_NAME(mxCreateNumericArray_700, mxCreateNumericArray);

extern "C" mxArray *mxCreateNumericArray_730(size_t ndim, const size_t *dims, mxClassID classID,
                                             mxComplexity complexity) {
    return createCallArray(ndim, dims, classID, complexity);
}
