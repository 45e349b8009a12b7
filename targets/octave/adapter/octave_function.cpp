// boxlerp as a native Octave function (boxlerp.oct): the module's gateway
// and core, called with Octave's own values, and the classic host
// operations they ask for, answered from those values.
//
// Octave's MEX layer makes a MEX result zero-filled and copies it into an
// Octave array on the way back; on a fresh result the zero fill also takes
// every page fault. Here the result is made once, where it is returned: an
// NDArray over a block this file allocates and leaves unwritten (the passes
// write every element), which Octave takes as it stands.
//
// The module refuses a call with Octave's error(), which unwinds through
// the gateway's and the core's frames to the interpreter. Everything this file makes for a
// call (the inputs' views, a converted A, the result) is owned by the call's
// frame below or by the output slot, so unwinding releases it. The core's
// tables and strip come from the call's ledger (targets/ledger), which
// frees whatever the core still holds however the call ends; memory the
// system cannot give ends the call with Octave's own out-of-memory error,
// as for any array Octave cannot allocate.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

#include <memory>
#include <new>
#include <vector>

#include <octave/CNDArray.h>
#include <octave/dNDArray.h>
#include <octave/defun-dld.h>
#include <octave/error.h>
#include <octave/ov.h>
#include <octave/ovl.h>

#include "gateway/messages.h"
#include "targets/ledger/host_ledger.h"
#include "targets/octave/adapter/octave_host.h"

// The classic handle: one argument, or the result.
struct mxArray_tag {
    octave_value value;        // an argument as Octave passed it
    std::vector<int> dims32;   // its dimensions in 32 bits, once asked for
    NDArray samples;           // an argument's real samples, once asked for; the result
    bool hasSamples = false;
};

extern "C" void mexFunction(int nlhs, mxArray_tag *plhs[], int nrhs, const mxArray_tag *prhs[]);

namespace {

// Class numbers of the classic host interface, from Octave's class names.
int classicClass(const octave_value &v) {
    static const char kNames[][16] = {"", "cell", "struct", "logical", "char", "", "double", "single",
                                      "int8", "uint8", "int16", "uint16", "int32", "uint32", "int64",
                                      "uint64", "function_handle"};
    const std::string name = v.class_name();
    for (int id = 1; id < (int)(sizeof kNames / sizeof kNames[0]); ++id)
        if (name == kNames[id]) return id;
    return 0;
}

// A result's block, unwritten. Large ones ask for huge pages on their
// 2 MiB-aligned interior before the first write: a fresh page costs about
// 1.5 us to fault in at 4 KiB, which on a large result outweighs the passes.
const size_t kHugePage = (size_t)2 << 20;
const size_t kHugePagesFrom = 4 * kHugePage;

double *unwrittenBlock(octave_idx_type count) {
    double *block = std::allocator<double>().allocate((size_t)count);
    const size_t bytes = (size_t)count * sizeof(double);
    if (bytes >= kHugePagesFrom) {
        const uintptr_t start = ((uintptr_t)block + kHugePage - 1) & ~(uintptr_t)(kHugePage - 1);
        const uintptr_t end = ((uintptr_t)block + bytes) & ~(uintptr_t)(kHugePage - 1);
        // Only advice: where the system has no huge pages the block stays as it is.
        if (end > start) (void)madvise((void *)start, end - start, MADV_HUGEPAGE);
    }
#ifdef BOXLERP_OCTAVE_REFUSALS_FOR_TESTS
    // The tests' build hands the passes a result of NaN bytes, as reused
    // heap may be anything: every element must be written, none added to.
    memset(block, 0xff, bytes);
#endif
    return block;
}

// The help file's text (boxlerp_help.inc is made from it at build time):
// Octave shows a function's own doc string, not the file beside it.
const char kHelp[] =
#include "boxlerp_help.inc"
    ;

// The output slot the gateway fills; a result that is not handed to
// Octave (the call was refused after all) is deleted with the slot.
struct OutputSlot {
    mxArray_tag *handle = nullptr;
    ~OutputSlot() { delete handle; }
};

// One call of the gateway, as the ledger runs it.
struct GatewayCall {
    int nlhs;
    mxArray_tag **plhs;
    int nrhs;
    const mxArray_tag **prhs;
};

void callGateway(void *context) {
    GatewayCall *call = static_cast<GatewayCall *>(context);
    mexFunction(call->nlhs, call->plhs, call->nrhs, call->prhs);
}

#ifdef BOXLERP_OCTAVE_REFUSALS_FOR_TESTS
// Only in the tests' build of the function (tests/octave): the allocation
// of each call to refuse, 0-based, from BOXLERP_REFUSE_AT; none when unset.
int64_t refusalForTests() {
    const char *text = getenv("BOXLERP_REFUSE_AT");
    return text && *text ? strtoll(text, nullptr, 10) : -1;
}
#endif

}  // namespace

// The installer Octave looks up by the file's name is the module's one
// export (Octave's headers mark it for export only where Octave itself was
// built with visibility flags).
#pragma GCC visibility push(default)
DEFUN_DLD(boxlerp, args, nargout, kHelp) {
    const int nrhs = args.length();
    std::vector<mxArray_tag> inputs((size_t)nrhs);
    std::vector<const mxArray_tag *> prhs((size_t)nrhs + 1, nullptr);
    for (int i = 0; i < nrhs; ++i) {
        inputs[(size_t)i].value = args(i);
        prhs[(size_t)i] = &inputs[(size_t)i];
    }
    OutputSlot out;
    GatewayCall call = {nargout, &out.handle, nrhs, prhs.data()};
    CallLedger ledger;
#ifdef BOXLERP_OCTAVE_REFUSALS_FOR_TESTS
    ledger.refuseAt = refusalForTests();
#endif
    // A refused allocation ends the call as Octave ends one whose array it
    // cannot allocate: std::bad_alloc, which the interpreter reports as out
    // of memory. Any block the core left is freed by then (it leaves none).
    int64_t blocksLeft = 0;
    if (!runWithLedger(&ledger, callGateway, &call, &blocksLeft)) throw std::bad_alloc();
    octave_value_list result;
    if (out.handle) result(0) = octave_value(out.handle->samples);
    return result;
}
#pragma GCC visibility pop

extern "C" {

void boxlerp_oct_mexErrMsgTxt(const char *message) {
    // As Octave's MEX layer words it: the function's name, then the message.
    error("boxlerp: %s", message);
}

// Octave counts dimensions in an int already.
int boxlerp_oct_mxGetNumberOfDimensions_700(const mxArray_tag *array) { return array->value.ndims(); }

// Every dimension and the element count are proven to fit 32 bits first.
const int *boxlerp_oct_mxGetDimensions_700(const mxArray_tag *array) {
    mxArray_tag *a = const_cast<mxArray_tag *>(array);
    if (!a->dims32.empty()) return a->dims32.data();
    const dim_vector dims = a->value.dims();
    const int ndim = boxlerp_oct_mxGetNumberOfDimensions_700(array);
    for (int i = 0; i < ndim; ++i)
        if (dims(i) < 0 || dims(i) > INT32_MAX) boxlerp_oct_mexErrMsgTxt(MSG_DIMENSION_TOO_LARGE);
    uint64_t count = 1;
    for (int i = 0; i < ndim; ++i) {
        count *= (uint64_t)dims(i);
        if (count == 0) break;
        if (count > INT32_MAX) boxlerp_oct_mexErrMsgTxt(MSG_TOO_MANY_ELEMENTS);
    }
    for (int i = 0; i < ndim; ++i) a->dims32.push_back((int)dims(i));
    return a->dims32.data();
}

int boxlerp_oct_mxGetClassID(const mxArray_tag *array) { return classicClass(array->value); }

// The value of the first element, as the classic host gives it: an empty
// array reads as 0, a complex one as its real part (without Octave's
// warning).
double boxlerp_oct_mxGetScalar(const mxArray_tag *array) {
    if (array->value.isempty()) return 0.0;
    return array->value.double_value(true);
}

// The real samples of a double argument, full: Octave's own block for a
// real full array; a complex one's real part, a range or a diagonal matrix
// made full, owned by the handle.
void *boxlerp_oct_mxGetData(const mxArray_tag *array) {
    mxArray_tag *a = const_cast<mxArray_tag *>(array);
    if (!a->hasSamples) {
        a->samples = a->value.iscomplex() ? real(a->value.complex_array_value()) : a->value.array_value();
        a->hasSamples = true;
    }
    // data(), not fortran_vec(): an argument's block is shared with the
    // caller's variable and is only read. The result's block is the
    // result's own.
    return const_cast<double *>(a->samples.data());
}

bool boxlerp_oct_mxIsSparse(const mxArray_tag *array) { return array->value.issparse(); }

// The gateway makes one result, of real doubles.
mxArray_tag *boxlerp_oct_mxCreateNumericArray_700(int ndim, const int *dims, int classID, int complexity) {
    if (classID != 6 || complexity != 0) __builtin_trap();
    if (ndim < 0) ndim = 0;
    for (int i = 0; i < ndim; ++i)
        if (dims[i] < 0) boxlerp_oct_mexErrMsgTxt(MSG_NEGATIVE_SIZE);
    const int n = ndim < 2 ? 2 : ndim;
    dim_vector dv = dim_vector::alloc(n);
    for (int i = 0; i < n; ++i) dv(i) = i < ndim ? dims[i] : 1;
    const octave_idx_type count = dv.safe_numel();
    std::unique_ptr<mxArray_tag> b(new mxArray_tag);
    double *block = unwrittenBlock(count);
    try {
        b->samples = NDArray(Array<double>(block, dv));  // the array owns the block from here
    } catch (...) {
        std::allocator<double>().deallocate(block, (size_t)count);
        throw;
    }
    b->hasSamples = true;
    return b.release();
}

}  // extern "C"
