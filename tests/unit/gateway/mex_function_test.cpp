// The entry point through the test host: messages and their order, sizes,
// planes, ownership of every block. The host build uses the ceiling rule.
#include <math.h>

#include <limits>
#include <memory>
#include <vector>

#include "gateway/messages.h"
#include "harness/testhost/host_state.h"
#include "harness/testhost/test_host.h"
#include "tests/bits.h"
#include "tests/case_names.h"

extern "C" void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]);

namespace {

using testhost::createArray;

struct ArrayDeleter {
    void operator()(mxArray *a) const { testhost::destroyArray(a); }
};
using Array = std::unique_ptr<mxArray, ArrayDeleter>;

Array scalar(double v) {
    Array a(createArray(testhost::kDouble, {1, 1}, false));
    testhost::setElement(a.get(), false, 0, v);
    return a;
}

Array filled(std::vector<int> dims, double v, int classID = testhost::kDouble, bool complex = false) {
    Array a(createArray(classID, dims, complex));
    for (size_t i = 0; i < testhost::elementCount(a.get()); ++i) testhost::setElement(a.get(), false, i, v);
    return a;
}

struct Result {
    testhost::CallOutcome outcome;
    Array b;
};

Result run(int nlhs, std::vector<const mxArray *> inputs) {
    std::vector<mxArray *> plhs(4, nullptr);
    inputs.push_back(nullptr);
    Result r;
    r.outcome = testhost::call(mexFunction, nlhs, plhs.data(), (int)inputs.size() - 1, inputs.data());
    r.b.reset(plhs[0]);
    for (size_t i = 1; i < plhs.size(); ++i) testhost::destroyArray(plhs[i]);
    return r;
}

void expectRejected(const Result &r, const char *message) {
    EXPECT_TRUE(r.outcome.failed);
    EXPECT_EQ(r.outcome.message, message);
    // A failed call leaves nothing behind and creates nothing.
    EXPECT_EQ(r.outcome.blocksAllocated, 0);
    EXPECT_EQ(r.outcome.arraysCreated, 0);
    EXPECT_EQ(r.b, nullptr);
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct ErrorCase {
    const char *name;
    int nlhs;
    int nrhs;             // inputs: A, then scalars from args
    std::vector<int> dims;  // of A
    int classID;
    std::vector<double> args;
    const char *message;
};

const ErrorCase kErrorCases[] = {
    {"one_input", 1, 1, {2, 2}, testhost::kDouble, {}, MSG_INPUT_COUNT},
    {"four_inputs", 1, 4, {2, 2}, testhost::kDouble, {1, 2, 3}, MSG_INPUT_COUNT},
    {"no_inputs", 1, 0, {2, 2}, testhost::kDouble, {}, MSG_INPUT_COUNT},
    {"two_outputs", 2, 2, {2, 2}, testhost::kDouble, {2}, MSG_OUTPUT_COUNT},
    // The input count is checked before the output count.
    {"one_input_two_outputs", 2, 1, {2, 2}, testhost::kDouble, {}, MSG_INPUT_COUNT},
    // The output count is checked before A.
    {"two_outputs_single_a", 2, 2, {2, 2}, testhost::kSingle, {2}, MSG_OUTPUT_COUNT},
    {"single_a", 1, 2, {2, 2}, testhost::kSingle, {2}, MSG_BAD_A},
    {"uint8_a", 1, 2, {2, 2}, testhost::kUint8, {2}, MSG_BAD_A},
    {"int32_a", 1, 3, {2, 2}, testhost::kInt32, {2, 2}, MSG_BAD_A},
    {"logical_a", 1, 2, {2, 2}, testhost::kLogical, {2}, MSG_BAD_A},
    {"char_a", 1, 2, {2, 2}, testhost::kChar, {2}, MSG_BAD_A},
    {"four_dims", 1, 2, {2, 2, 2, 2}, testhost::kDouble, {2}, MSG_BAD_A},
    {"nan_scale", 1, 2, {2, 2}, testhost::kDouble, {kNaN}, MSG_NOT_FINITE},
    {"inf_scale", 1, 2, {2, 2}, testhost::kDouble, {kInf}, MSG_NOT_FINITE},
    {"inf_scale_empty_a", 1, 2, {0, 0}, testhost::kDouble, {kInf}, MSG_NOT_FINITE},
    {"inf_cols", 1, 3, {2, 2}, testhost::kDouble, {3, -kInf}, MSG_NOT_FINITE},
    {"negative_rows", 1, 3, {2, 2}, testhost::kDouble, {-1, 3}, MSG_NEGATIVE_SIZE},
    {"negative_scale", 1, 2, {2, 2}, testhost::kDouble, {-1}, MSG_NEGATIVE_SIZE},
    {"rows_2_pow_31", 1, 3, {2, 2}, testhost::kDouble, {2147483648.0, 2}, MSG_SIZE_TOO_LARGE},
    {"cols_2_pow_40", 1, 3, {2, 2}, testhost::kDouble, {2, 1099511627776.0}, MSG_SIZE_TOO_LARGE},
    {"huge_scale", 1, 2, {2, 2}, testhost::kDouble, {1e300}, MSG_SIZE_TOO_LARGE},
    {"empty_rows_to_rows", 1, 3, {0, 5}, testhost::kDouble, {3, 4}, MSG_EMPTY_DIMENSION},
    {"empty_cols_to_cols", 1, 3, {5, 0}, testhost::kDouble, {3, 4}, MSG_EMPTY_DIMENSION},
    {"empty_rows_kept_cols_zero", 1, 3, {0, 5}, testhost::kDouble, {3, 0}, MSG_EMPTY_DIMENSION},
    {"empty_both_zero_planes", 1, 3, {0, 0, 0}, testhost::kDouble, {1, 1}, MSG_EMPTY_DIMENSION},
    // 46341^2 just passes 2^31 - 1: the result alone is too large.
    {"result_over_limit", 1, 3, {1, 1}, testhost::kDouble, {46341, 46341}, MSG_TOO_MANY_ELEMENTS},
    // Here the intermediate (46341 x 46341) is too large, the result is not.
    {"buffer_over_limit", 1, 3, {1, 46341}, testhost::kDouble, {46341, 1}, MSG_TOO_MANY_ELEMENTS},
};

void PrintTo(const ErrorCase &c, std::ostream *os) { *os << c.name; }

class Rejected : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(Rejected, WithItsMessageAndNothingAllocated) {
    const ErrorCase &c = GetParam();
    Array a(createArray(c.classID, c.dims, false));
    std::vector<Array> args;
    std::vector<const mxArray *> inputs;
    if (c.nrhs > 0) inputs.push_back(a.get());
    for (int i = 1; i < c.nrhs; ++i) {
        args.push_back(scalar(i - 1 < (int)c.args.size() ? c.args[(size_t)i - 1] : 1.0));
        inputs.push_back(args.back().get());
    }
    expectRejected(run(c.nlhs, inputs), c.message);
}

INSTANTIATE_TEST_SUITE_P(Calls, Rejected, ::testing::ValuesIn(kErrorCases),
                         caseName<ErrorCase>);

// Scale, rows and cols: one element of a numeric class, checked right after
// A and before any value is read or any later check is made.
struct ArgumentInput {
    int classID;
    std::vector<int> dims;
    double value;  // every element, where the class holds values
};

struct ArgumentCase {
    const char *name;
    int aClass;
    std::vector<ArgumentInput> args;
    const char *message;
};

const ArgumentInput kTwo = {testhost::kDouble, {1, 1}, 2};

const ArgumentCase kArgumentCases[] = {
    {"cell_scale", testhost::kDouble, {{testhost::kCell, {1, 1}, 0}}, MSG_SCALE_NOT_NUMERIC},
    {"char_scale", testhost::kDouble, {{testhost::kChar, {1, 1}, 50}}, MSG_TEXT_ARGUMENT},
    {"char_vector_scale", testhost::kDouble, {{testhost::kChar, {1, 8}, 98}}, MSG_TEXT_ARGUMENT},
    {"char_rows", testhost::kDouble, {{testhost::kChar, {1, 8}, 98}, kTwo}, MSG_TEXT_ARGUMENT},
    // The class is named before the count.
    {"logical_vector_scale", testhost::kDouble, {{testhost::kLogical, {1, 2}, 1}}, MSG_SCALE_NOT_NUMERIC},
    {"vector_scale", testhost::kDouble, {{testhost::kDouble, {1, 2}, 4}}, MSG_SCALE_NOT_SCALAR},
    {"empty_scale", testhost::kDouble, {{testhost::kDouble, {0, 0}, 0}}, MSG_SCALE_NOT_SCALAR},
    {"empty_integer_scale", testhost::kDouble, {{testhost::kInt32, {1, 0}, 0}}, MSG_SCALE_NOT_SCALAR},
    {"planes_scale", testhost::kDouble, {{testhost::kDouble, {1, 1, 2}, 2}}, MSG_SCALE_NOT_SCALAR},
    // Before the element limit that scale 46341 would reach.
    // clang-format off
    {"vector_scale_over_the_limit", testhost::kDouble, {{testhost::kDouble, {1, 2}, 46341}},
     MSG_SCALE_NOT_SCALAR},
    // clang-format on
    {"single_a_cell_scale", testhost::kSingle, {{testhost::kCell, {1, 1}, 0}}, MSG_BAD_A},
    // Text anywhere is named before the other places' faults.
    // clang-format off
    {"cell_rows_char_cols", testhost::kDouble, {{testhost::kCell, {1, 1}, 0}, {testhost::kChar, {1, 3}, 98}},
     MSG_TEXT_ARGUMENT},
    {"vector_rows_char_cols", testhost::kDouble, {{testhost::kDouble, {1, 2}, 240}, {testhost::kChar, {1, 3}, 98}},
     MSG_TEXT_ARGUMENT},
    // clang-format on
    {"single_a_char_scale", testhost::kSingle, {{testhost::kChar, {1, 3}, 98}}, MSG_BAD_A},
    {"vector_rows", testhost::kDouble, {{testhost::kDouble, {2, 1}, 2}, kTwo}, MSG_ROWS_NOT_SCALAR},
    {"function_cols", testhost::kDouble, {kTwo, {testhost::kFunction, {1, 1}, 0}}, MSG_COLS_NOT_SCALAR},
    {"logical_cols", testhost::kDouble, {kTwo, {testhost::kLogical, {1, 1}, 1}}, MSG_COLS_NOT_SCALAR},
    {"empty_cols", testhost::kDouble, {kTwo, {testhost::kUint8, {0, 1}, 0}}, MSG_COLS_NOT_SCALAR},
    // Before the values are checked.
    // clang-format off
    {"nan_rows_struct_cols", testhost::kDouble, {{testhost::kDouble, {1, 1}, kNaN}, {testhost::kStruct, {1, 1}, 0}},
     MSG_COLS_NOT_SCALAR},
    // clang-format on
};

void PrintTo(const ArgumentCase &c, std::ostream *os) { *os << c.name; }

class BadArgument : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(BadArgument, IsRefusedInItsPlaceInTheOrder) {
    const ArgumentCase &c = GetParam();
    Array a = filled({2, 2}, 1.0, c.aClass);
    std::vector<Array> args;
    std::vector<const mxArray *> inputs = {a.get()};
    for (const ArgumentInput &arg : c.args) {
        args.push_back(filled(arg.dims, arg.value, arg.classID));
        inputs.push_back(args.back().get());
    }
    expectRejected(run(1, inputs), c.message);
}

INSTANTIATE_TEST_SUITE_P(Calls, BadArgument, ::testing::ValuesIn(kArgumentCases),
                         caseName<ArgumentCase>);

// The numeric classes are exactly 6 to 15: a scale of 2 in each is read;
// every class number on either side of that range is refused.
TEST(Arguments, EveryNumericClassAndNoOtherIsRead) {
    Array a = filled({1, 1}, 1.0);
    for (int classID = 0; classID <= 17; ++classID) {
        Array scale(createArray(classID, {1, 1}, false));
        const bool numeric = classID >= testhost::kDouble && classID <= testhost::kUint64;
        if (numeric) testhost::setElement(scale.get(), false, 0, 2.0);
        Result r = run(1, {a.get(), scale.get()});
        if (numeric) {
            ASSERT_FALSE(r.outcome.failed) << classID << ": " << r.outcome.message;
            EXPECT_EQ(testhost::dimensions(r.b.get()), (std::vector<int>{2, 2})) << classID;
        } else {
            expectRejected(r, classID == testhost::kChar ? MSG_TEXT_ARGUMENT : MSG_SCALE_NOT_NUMERIC);
        }
    }
}

TEST(Rejected, SparseA) {
    Array a = filled({3, 3}, 1.0);
    testhost::setSparse(a.get(), true);
    Array s = scalar(2);
    expectRejected(run(1, {a.get(), s.get()}), MSG_SPARSE_A);
}

// An A beyond 2^31 - 1 elements is rejected before a single sample is read
// (this one has no data block at all).
TEST(Rejected, InputOverTheElementLimit) {
    Array a(testhost::createShapeOnly(testhost::kDouble, {65536, 32768}));
    Array s = scalar(0.5);
    expectRejected(run(1, {a.get(), s.get()}), MSG_TOO_MANY_ELEMENTS);
    Array a3(testhost::createShapeOnly(testhost::kDouble, {2048, 2048, 512}));
    Array r = scalar(1), c = scalar(1);
    expectRejected(run(1, {a3.get(), r.get(), c.get()}), MSG_TOO_MANY_ELEMENTS);
}

struct SizeCase {
    const char *name;
    std::vector<int> dims;
    std::vector<double> args;
    std::vector<int> outDims;
};

// Ceiling rule in this build; both rules are also checked in size_rules_test.
const SizeCase kSizeCases[] = {
    {"quarter_of_5", {5, 4}, {0.25}, {2, 1}},
    {"hundred_by_1_1", {100, 1}, {1.1}, {111, 2}},
    {"half_of_5", {5, 1}, {0.5}, {3, 1}},
    {"tenth_of_3", {3, 3}, {0.1}, {1, 1}},
    {"scale_1", {4, 7}, {1}, {4, 7}},
    {"scale_2", {3, 5}, {2}, {6, 10}},
    {"size_form_truncates", {4, 4}, {2.9, 3.99}, {2, 3}},
    {"negative_fraction_truncates_to_0", {4, 4}, {-0.5, 2}, {0, 2}},
    {"scale_0", {4, 4}, {0}, {0, 0}},
    {"rows_0", {4, 4}, {0, 3}, {0, 3}},
    {"cols_0", {4, 4}, {3, 0}, {3, 0}},
    {"empty_a_scaled", {0, 4}, {2}, {0, 8}},
    {"empty_a_to_zero", {0, 0}, {0, 0}, {0, 0}},
    {"zero_planes", {4, 4, 0}, {0.5}, {2, 2, 0}},
    {"three_planes", {480, 640, 3}, {0.5}, {240, 320, 3}},
    {"single_plane_3d_drops_to_2d", {4, 6, 1}, {2}, {8, 12}},
    {"one_to_thousand", {1, 1}, {1000, 1000}, {1000, 1000}},
};

void PrintTo(const SizeCase &c, std::ostream *os) { *os << c.name; }

class Sized : public ::testing::TestWithParam<SizeCase> {};

// A constant plane stays constant through both passes up to the rounding of
// the area weights, so every element is checked without a golden table.
TEST_P(Sized, GivesTheRuleSizeAndKeepsAConstant) {
    const SizeCase &c = GetParam();
    Array a = filled(c.dims, 3.0);
    std::vector<Array> args;
    std::vector<const mxArray *> inputs = {a.get()};
    for (double v : c.args) {
        args.push_back(scalar(v));
        inputs.push_back(args.back().get());
    }
    Result r = run(1, inputs);
    ASSERT_FALSE(r.outcome.failed) << r.outcome.message;
    ASSERT_NE(r.b, nullptr);
    EXPECT_EQ(testhost::dimensions(r.b.get()), c.outDims);
    EXPECT_EQ(mxGetClassID(r.b.get()), testhost::kDouble);
    EXPECT_EQ(r.outcome.leakedBlocks, 0);
    // Two tables and one strip, all freed; a shrink by two both ways needs
    // no strip (each result column is made from two input columns), one
    // row or one column made one only the other dimension's table of one
    // to one, an empty result nothing.
    const bool box = c.dims[0] == 2 * c.outDims[0] && c.dims[1] == 2 * c.outDims[1];
    const bool line = (c.dims[0] == 1 && c.outDims[0] == 1) || (c.dims[1] == 1 && c.outDims[1] == 1);
    // clang-format off
    EXPECT_EQ(r.outcome.blocksAllocated, testhost::elementCount(r.b.get()) ? (line ? 1 : box ? 2 : 3) : 0);
    // clang-format on
    EXPECT_EQ(r.outcome.arraysCreated, 1);
    const double *data = (const double *)testhost::realData(r.b.get());
    for (size_t i = 0; i < testhost::elementCount(r.b.get()); ++i) ASSERT_NEAR(data[i], 3.0, 4e-15) << i;
}

INSTANTIATE_TEST_SUITE_P(Calls, Sized, ::testing::ValuesIn(kSizeCases),
                         caseName<SizeCase>);

// The result is empty, so no table is built: a table for 2^31 - 1 input
// rows would be more than any host can give.
TEST(Entry, EmptyResultOfAHugeAAsksForNoTable) {
    Array a(testhost::createShapeOnly(testhost::kDouble, {2147483647, 0}));
    Array s = scalar(0.5);
    Result r = run(1, {a.get(), s.get()});
    ASSERT_FALSE(r.outcome.failed) << r.outcome.message;
    EXPECT_EQ(testhost::dimensions(r.b.get()), (std::vector<int>{1073741824, 0}));
    EXPECT_EQ(r.outcome.blocksAllocated, 0);
    EXPECT_EQ(r.outcome.leakedBlocks, 0);
}

TEST(Entry, NoOutputVariableStillFillsTheFirstSlot) {
    Array a = filled({2, 2}, 1.0), s = scalar(2);
    Result r = run(0, {a.get(), s.get()});
    ASSERT_FALSE(r.outcome.failed);
    ASSERT_NE(r.b, nullptr);
    EXPECT_EQ(testhost::dimensions(r.b.get()), (std::vector<int>{4, 4}));
}

TEST(Entry, ComplexAResamplesOnlyTheRealBlock) {
    Array a(createArray(testhost::kDouble, {2, 1}, true));
    const double re[] = {1, 2}, im[] = {100, 200};
    for (int i = 0; i < 2; ++i) {
        testhost::setElement(a.get(), false, (size_t)i, re[i]);
        testhost::setElement(a.get(), true, (size_t)i, im[i]);
    }
    Array rows = scalar(4), cols = scalar(1);
    Result r = run(1, {a.get(), rows.get(), cols.get()});
    ASSERT_FALSE(r.outcome.failed);
    EXPECT_EQ(testhost::imagData(r.b.get()), nullptr);  // B is real
    const double *b = (const double *)testhost::realData(r.b.get());
    const double want[] = {1, 1.25, 1.75, 2};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(sameDouble(b[i], want[i]));
}

TEST(Entry, PlanesAreResizedOnTheirOwn) {
    Array a(createArray(testhost::kDouble, {4, 1, 2}, false));
    const double v[] = {1, 2, 3, 4, 10, 20, 30, 40};
    for (int i = 0; i < 8; ++i) testhost::setElement(a.get(), false, (size_t)i, v[i]);
    Array s = scalar(0.5);
    Result r = run(1, {a.get(), s.get()});
    ASSERT_FALSE(r.outcome.failed);
    EXPECT_EQ(testhost::dimensions(r.b.get()), (std::vector<int>{2, 1, 2}));
    const double *b = (const double *)testhost::realData(r.b.get());
    const double want[] = {1.5, 3.5, 15, 35};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(sameDouble(b[i], want[i]));
}

// When the host refuses a block or an array it ends the call itself: the
// module never regains control, so the host takes back exactly what the call
// held at that moment and yields no output. Which blocks those are is the
// schedule's business; the contract is that nothing else is held and nothing
// is left once the call is over. The 1 MiB cap catches one request per case.
struct RefusedCase {
    const char *name;
    std::vector<int> dims;
    std::vector<double> args;
};

const RefusedCase kRefusedCases[] = {
    {"result", {1, 1}, {512, 512}},        // B: 2 MiB
    {"buffer", {1, 1000}, {300, 1}},       // a strip of 256 rows of 1000 columns: 2 MB
    // The rows' table, 50000 spans and their weights: 1.4 MB (a columns'
    // table is made a chunk at a time, and one row made one row takes none)
    {"first_table", {1, 2}, {50000, 1}},
};

void PrintTo(const RefusedCase &c, std::ostream *os) { *os << c.name; }

class RefusedByHost : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedByHost, EndsTheCallWithNothingLeftBehind) {
    const RefusedCase &c = GetParam();
    Array a = filled(c.dims, 1.0), rows = scalar(c.args[0]), cols = scalar(c.args[1]);
    testhost::setAllocationLimit((size_t)1 << 20);
    Result r = run(1, {a.get(), rows.get(), cols.get()});
    testhost::setAllocationLimit(0);
    EXPECT_TRUE(r.outcome.failed);
    EXPECT_EQ(r.outcome.message, "Out of memory.");
    EXPECT_EQ(r.b, nullptr);
    ASSERT_GE(r.outcome.blocksHeldWhenRefused, 0) << "the host refused nothing";
    // What the host took back is what the call held when it was refused,
    // and only blocks the call was given.
    EXPECT_EQ(r.outcome.leakedBlocks, r.outcome.blocksHeldWhenRefused);
    EXPECT_LE(r.outcome.leakedBlocks, r.outcome.blocksAllocated);
    EXPECT_EQ(testhost::detail::liveBlockCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Calls, RefusedByHost, ::testing::ValuesIn(kRefusedCases),
                         caseName<RefusedCase>);

}  // namespace
