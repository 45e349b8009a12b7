// libFuzzer target: any byte string becomes one call of mexFunction through
// the test host, with any output and input counts, classes, complexity,
// dimension counts and dimensions (up to 2^31 - 1 each, so element counts
// far beyond 32 bits), and any scalar values.
//
// What must hold for every call:
// - the process survives (no sanitizer report, no host abort);
// - a call that succeeds was a valid call, yields one real double array and
//   leaves no mxMalloc/mxCalloc block behind;
// - a call the module rejects names one of the module's messages, and was
//   rejected before it created or allocated anything;
// - the only other way a call may end is the host's "Out of memory." when a
//   block exceeds the harness's cap. The module never regains control then,
//   so the host reclaims what the call still held, as the classic host does:
//   at most the intermediate buffer, while a pass's table is requested.
//
// The harness caps every block (input data, B, the buffer, the tables) at
// 64 MiB so that fuzzing fits on one machine. A scale, rows or cols input
// over the cap, and an A of more than 2^31 - 1 elements, are made without a
// data block: the module refuses a scale, rows or cols that is not one
// element before it reads it (a read of a scalar without data gives 0), and
// must reject such an A (or end in "Out of memory.") before it reads a
// sample, so a read would crash. Cells, structs and function handles have
// no data block at all; the test host ends the call if one is read. An A
// that the module may legitimately read but that does not fit the cap is
// not run.
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "gateway/messages.h"
#include "harness/testhost/test_host.h"

extern "C" void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]);

namespace {

const size_t kBlockCap = (size_t)64 << 20;

// Reads the input front to back; past its end every read gives 0, so every
// byte string decodes to some call.
class Reader {
public:
    Reader(const uint8_t *data, size_t size) : p_(data), n_(size) {}
    uint8_t byte() {
        if (!n_) return 0;
        --n_;
        return *p_++;
    }
    uint32_t u16() { return (uint32_t)byte() | (uint32_t)byte() << 8; }
    uint32_t u32() { return u16() | u16() << 16; }
    double f64() {
        const uint64_t bits = (uint64_t)u32() | (uint64_t)u32() << 32;
        double v;
        memcpy(&v, &bits, sizeof v);
        return v;
    }

private:
    const uint8_t *p_;
    size_t n_;
};

// Values that sit on the edges the module must handle; any other value comes
// from eight raw bytes.
const double kSpecial[] = {
    // clang-format off
    0.0, -0.0, 1.0, -1.0, 2.0, 0.5, 0.25, 0.1, 1.1, 3.0, -0.5, -0.999,
    __builtin_nan(""), __builtin_inf(), -__builtin_inf(),
    1e300, -1e300, 1.7976931348623157e308, -1.7976931348623157e308,
    2.2250738585072014e-308, 4.9406564584124654e-324, -4.9406564584124654e-324,
    2147483647.0, 2147483648.0, 2147483647.5, 2147483646.5, 1099511627776.0,
    46341.0, 65536.0, 1000.0, 0.001, 1e-300,
    // clang-format on
};
const size_t kSpecialCount = sizeof kSpecial / sizeof kSpecial[0];

// Double is five times as likely as any other class.
const int kClassByCode[16] = {
    // clang-format off
    testhost::kDouble,  testhost::kDouble, testhost::kDouble, testhost::kDouble,
    testhost::kDouble,  testhost::kSingle, testhost::kLogical, testhost::kChar,
    testhost::kInt8,    testhost::kUint8,  testhost::kInt16,  testhost::kUint16,
    testhost::kInt32,   testhost::kUint32, testhost::kInt64,  testhost::kUint64,
    // clang-format on
};

// A kind byte with 0x40 set picks one of these instead.
const int kContainerByCode[4] = {testhost::kCell, testhost::kStruct, testhost::kFunction, testhost::kCell};

double readValue(Reader &in) {
    const uint8_t code = in.byte();
    if (code < kSpecialCount) return kSpecial[code];
    if (code < 0xC0) return (double)(code - kSpecialCount);  // small whole numbers
    return in.f64();
}

int readDim(Reader &in) {
    const uint8_t code = in.byte();
    if (code < 0x80) return code;                       // 0 .. 127
    if (code < 0xC0) return (int)in.u16();              // up to 65535
    return (int)(in.u32() & 0x7fffffffu);               // up to 2^31 - 1
}

// Element count times element size (times two when complex), or SIZE_MAX
// when that does not fit.
size_t dataBytes(const std::vector<int> &dims, size_t elementSize, bool complex) {
    size_t n = elementSize * (complex ? 2 : 1);
    for (int d : dims) {
        if (d == 0) return 0;
        if (n > SIZE_MAX / (size_t)d) return SIZE_MAX;
        n *= (size_t)d;
    }
    return n;
}

struct Shape {
    int classID;
    bool complex, sparse;
    std::vector<int> dims;
    std::vector<double> values;  // repeated over the whole array; none: zeros
};

Shape readShape(Reader &in) {
    Shape s;
    const uint8_t kind = in.byte();
    s.classID = (kind & 0x40) ? kContainerByCode[kind & 3] : kClassByCode[kind & 15];
    s.complex = (kind & 0x10) != 0;
    s.sparse = (kind & 0x20) != 0;
    const int ndim = in.byte() % 6;
    for (int i = 0; i < ndim; ++i) s.dims.push_back(readDim(in));
    s.values.resize(in.byte() % 9);
    for (double &v : s.values) v = readValue(in);
    return s;
}

// More elements than any array the module accepts.
bool beyond32Bits(const std::vector<int> &dims) {
    uint64_t n = 1;
    for (int d : dims) {
        if (d == 0) return false;
        n *= (uint64_t)d;
        if (n > (uint64_t)INT32_MAX) return true;
    }
    return false;
}

mxArray *makeArray(const Shape &s, bool withData) {
    if (!withData) {
        mxArray *a = testhost::createShapeOnly(s.classID, std::vector<size_t>(s.dims.begin(), s.dims.end()));
        testhost::setSparse(a, s.sparse);
        return a;
    }
    mxArray *a = testhost::createArray(s.classID, s.dims, s.complex);
    // A cell, struct or function handle has no data to fill, however many
    // elements its dimensions give it.
    if (!s.values.empty() && testhost::elementSize(s.classID) != 0) {
        const size_t n = testhost::elementCount(a), k = s.values.size();
        for (size_t i = 0; i < n; ++i) testhost::setElement(a, false, i, s.values[i % k]);
        if (s.complex)
            for (size_t i = 0; i < n; ++i) testhost::setElement(a, true, i, s.values[(i + 1) % k]);
    }
    testhost::setSparse(a, s.sparse);
    return a;
}

// The messages the gateway raises in every build, made from the list in
// gateway/messages.h. This target builds the gateway with 32-bit sizes, so
// the wide-shape check's message of the builds with 64-bit sizes (a
// dimension of A of 2^31 or more cannot come in 32 bits) and the Octave
// adapter's own cannot come, and are not accepted.
bool isModuleMessage(const std::string &m) {
    static const char *const kMessages[] = {
#include "gateway_messages.inc"
    };
    for (const char *k : kMessages)
        if (m == k) return true;
    return false;
}

// One element of a numeric class, as scale, rows and cols must be.
bool numericScalar(const mxArray *v) {
    const int classID = mxGetClassID(v);
    return classID >= testhost::kDouble && classID <= testhost::kUint64 && testhost::elementCount(v) == 1;
}

// A call of a valid shape: the only calls that may succeed.
bool validCall(int nlhs, int nrhs, const mxArray *const *inputs) {
    if ((nrhs != 2 && nrhs != 3) || nlhs > 1) return false;
    for (int i = 1; i < nrhs; ++i)
        if (!numericScalar(inputs[i])) return false;
    const mxArray *a = inputs[0];
    const int ndim = mxGetNumberOfDimensions_700(a);
    return (ndim == 2 || ndim == 3) && mxGetClassID(a) == testhost::kDouble && !mxIsSparse(a);
}

// Stops at the first broken promise, naming it and the call's outcome.
void check(bool ok, const char *what, const testhost::CallOutcome &outcome) {
    if (ok) return;
    fprintf(stderr, "broken: %s (call %s: \"%s\", %d arrays, %d blocks, %d leaked)\n", what,
            outcome.failed ? "failed" : "succeeded", outcome.message.c_str(), outcome.arraysCreated,
            outcome.blocksAllocated, outcome.leakedBlocks);
    __builtin_trap();
}

// The passes' work grows with outRows x (inCols + outCols) x planes, which
// the memory cap no longer bounds once the intermediate is a strip. A valid
// call whose estimated work would take the fuzzer seconds under the
// sanitizers is not run (as a too-large A is not): the cap keeps memory in
// bounds, this keeps time in bounds.
bool tooMuchWork(int nlhs, int nrhs, const std::vector<mxArray *> &inputs) {
    if ((nrhs != 2 && nrhs != 3) || !validCall(nlhs, nrhs, inputs.data())) return false;
    const int *dims = mxGetDimensions_700(inputs[0]);
    const double planes = mxGetNumberOfDimensions_700(inputs[0]) == 3 ? dims[2] : 1;
    const double first = fabs(mxGetScalar(inputs[1]));
    const double second = nrhs == 3 ? fabs(mxGetScalar(inputs[2])) : first;
    const double rows = nrhs == 3 ? first : dims[0] * first + 1;
    const double cols = nrhs == 3 ? second : dims[1] * second + 1;
    const double work = rows * ((double)dims[1] + cols) * planes;
    return work > 4e6;  // also false for NaN: such calls are refused at once
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    testhost::setAllocationLimit(kBlockCap);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Reader in(data, size);
    const int nlhs = in.byte() % 4;
    const int nrhs = in.byte() % 5;
    std::vector<Shape> shapes;
    for (int i = 0; i < nrhs; ++i) shapes.push_back(readShape(in));
    std::vector<mxArray *> inputs;
    for (int i = 0; i < nrhs; ++i) {
        const Shape &s = shapes[(size_t)i];
        const bool fits = dataBytes(s.dims, testhost::elementSize(s.classID), s.complex) <= kBlockCap;
        if (i == 0 && !fits && !beyond32Bits(s.dims)) {
            for (mxArray *a : inputs) testhost::destroyArray(a);
            return -1;  // a legitimate A too large for the harness: not run, not kept
        }
        inputs.push_back(makeArray(s, fits));
    }
    if (tooMuchWork(nlhs, nrhs, inputs)) {
        for (mxArray *a : inputs) testhost::destroyArray(a);
        return -1;  // not run, not kept
    }
    std::vector<const mxArray *> prhs(inputs.begin(), inputs.end());
    prhs.push_back(nullptr);  // a valid pointer even for no inputs

    mxArray *plhs[4] = {nullptr, nullptr, nullptr, nullptr};
    const testhost::CallOutcome outcome = testhost::call(mexFunction, nlhs, plhs, nrhs, prhs.data());

    if (outcome.failed) {
        check(plhs[0] == nullptr, "a failed call yields no output", outcome);
        if (outcome.message == "Out of memory.") {
            // The call can be holding both tables when the host refuses
            // the strip.
            check(outcome.leakedBlocks <= 2, "the host ends the call holding at most two tables", outcome);
        } else {
            check(isModuleMessage(outcome.message), "the error is one of the module's", outcome);
            check(outcome.arraysCreated == 0 && outcome.blocksAllocated == 0,
                  "a rejection comes before anything is created or allocated", outcome);
        }
    } else {
        check(outcome.leakedBlocks == 0, "every block is freed", outcome);
        check(validCall(nlhs, nrhs, inputs.data()), "only a valid call succeeds", outcome);
        check(plhs[0] != nullptr && mxGetClassID(plhs[0]) == testhost::kDouble, "B is a double array",
              outcome);
        check(outcome.arraysCreated == 1, "one array is created", outcome);
        for (int i = 1; i < 4; ++i) check(plhs[i] == nullptr, "only the first slot is filled", outcome);
    }
    for (mxArray *b : plhs) testhost::destroyArray(b);
    for (mxArray *a : inputs) testhost::destroyArray(a);
    return 0;
}
