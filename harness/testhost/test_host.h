// An in-process MATLAB-like host for tests and case runners: arrays with a
// class, dimensions, complexity and data blocks, an allocator that counts the
// module's live blocks, and an error exit that jumps (or unwinds) back to the
// caller of mexFunction instead of returning into the module.
#ifndef BOXLERP_TEST_HOST_H
#define BOXLERP_TEST_HOST_H

#include <stddef.h>

#include <string>
#include <vector>

#include "hostapi/mex_api.h"

#if defined(_WIN32) && defined(BOXLERP_TESTHOST_DLL)
#define TESTHOST_API __declspec(dllexport)
#elif defined(_WIN32) && defined(BOXLERP_TESTHOST_IMPORT)
#define TESTHOST_API __declspec(dllimport)
#else
#define TESTHOST_API
#endif

namespace testhost {

// Class identifiers as the classic host numbers them. Cells, structs and
// function handles hold no data block here: only their class and
// dimensions can be asked of them.
enum ClassID {
    // clang-format off
    kCell = 1, kStruct = 2, kLogical = 3, kChar = 4, kDouble = 6, kSingle = 7, kInt8 = 8, kUint8 = 9,
    kInt16 = 10, kUint16 = 11, kInt32 = 12, kUint32 = 13, kInt64 = 14, kUint64 = 15, kFunction = 16,
    // clang-format on
};

// 0 for a class without a data block of its own (cell, struct, function).
TESTHOST_API size_t elementSize(mxClassID classID);
// The class for a name such as "double" or "uint8"; -1 when unknown.
TESTHOST_API int classFromName(const std::string &name);
TESTHOST_API const char *className(mxClassID classID);

// A zero-filled array, dimensions as given (trailing singletons beyond the
// second are dropped, as the host does). Owned by the caller.
TESTHOST_API mxArray *createArray(mxClassID classID, const std::vector<int> &dims, bool complex);
// Dimensions only, no data block: for arrays too large to allocate whose
// calls must be rejected before any sample is read.
TESTHOST_API mxArray *createShapeOnly(mxClassID classID, const std::vector<size_t> &dims);
TESTHOST_API void destroyArray(mxArray *array);
// For timing only. While on, a destroyed array's real data block is kept
// and handed, zero-filled again, to the next array of the same byte size,
// as a host whose memory manager recycles blocks would: calls are then
// timed without the page faults of fresh blocks, which some hosts pay on
// every call (32-bit glibc and Wine map each large block afresh). Turning
// it off frees what is kept.
TESTHOST_API void keepDataBlocks(bool keep);
TESTHOST_API void setSparse(mxArray *array, bool sparse);
TESTHOST_API void *realData(mxArray *array);
TESTHOST_API void *imagData(mxArray *array);
TESTHOST_API std::vector<int> dimensions(const mxArray *array);
TESTHOST_API size_t elementCount(const mxArray *array);
// Stores value converted to the array's class, as the host would.
TESTHOST_API void setElement(mxArray *array, bool imaginary, size_t index, double value);

// The ways a real host may differ from a polite one, each of which a module
// must survive with the same results. Set for every later call.
enum HostMode : unsigned {
    kModeDirtyBool = 1u,   // a bool result comes back with garbage above its low byte
    kModeUnwind = 2u,      // mexErrMsgTxt unwinds the module's frames instead of jumping
    kModeFloatEnv = 4u,    // the caller runs with FTZ, DAZ and rounding up
    kModeMisalign = 8u,    // the stack is misaligned as the platform's callers may leave it
};
TESTHOST_API void setHostModes(unsigned modes);
TESTHOST_API unsigned hostModes();
// Parses "plain" or "dirty-bool+unwind+..." into modes; false when a name
// is unknown.
TESTHOST_API bool parseHostModes(const std::string &text, unsigned *modes);

// Everything the host saw during one call of a module's entry point.
struct CallOutcome {
    bool failed = false;            // the call ended through mexErrMsgTxt
    std::string message;            // the text given to mexErrMsgTxt
    int leakedBlocks = 0;           // mxMalloc/mxCalloc blocks never freed
    int blocksHeldWhenRefused = -1;  // blocks held when the host refused one; -1: none refused
    int blocksAllocated = 0;        // mxMalloc/mxCalloc requests
    int arraysCreated = 0;          // mxCreateNumericArray_700 calls
    std::vector<size_t> mallocBytes;  // byte count of each mxMalloc request
    // Breaches of the host contract seen during the call: a callee-saved
    // register or the floating-point state not handed back.
    std::vector<std::string> problems;
};

typedef void (*MexFunction)(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]);

// Calls fn like the host does. On an error the arrays it created are
// destroyed and its output slots cleared; leaked blocks are counted, then
// released, so one call never affects the next. Arrays left in plhs belong
// to the caller.
TESTHOST_API CallOutcome call(MexFunction fn, int nlhs, mxArray *plhs[], int nrhs,
                              const mxArray *prhs[]);

// Caps the bytes a single allocation or array may take; larger requests end
// the call with "Out of memory.", as a host does. 0 means no cap.
TESTHOST_API void setAllocationLimit(size_t bytes);

}  // namespace testhost

#endif
