// Our one list of host operations checked, at compile time, against an
// independent declaration of the same published interface: GNU Octave's own
// mex.h and mexproto.h. Compiling this file is the test.
//
// Octave declares the 64-bit-size forms under the plain names, so each
// 32-bit *_700 operation is compared with its plain name, with every int of
// ours read as Octave's mwSize, and each *_730 operation with the same name,
// with every size_t of ours read as mwSize (Octave's is signed, of the same
// width). Octave's handle is void; its class and
// complexity are enums. Everything else must agree exactly: a bool is a bool,
// a size_t a size_t.
#include <math.h>
#include <mex.h>

#include <type_traits>

namespace {

// An operation of ours with every Ours (int or size_t), and every pointer
// to one, read as mwSize.
// clang-format off
template <class Ours, class T> struct AsMwSize { using type = T; };
template <class Ours> struct AsMwSize<Ours, Ours> { using type = mwSize; };
template <class Ours> struct AsMwSize<Ours, const Ours *> { using type = const mwSize *; };
// clang-format on
template <class Ours, class F> struct AsMwSizeFunction;
template <class Ours, class R, class... A> struct AsMwSizeFunction<Ours, R(A...)> {
    using type = typename AsMwSize<Ours, R>::type(typename AsMwSize<Ours, A>::type...);
};
static_assert(sizeof(mwSize) == sizeof(size_t), "Octave's sizes are as wide as size_t");

// The 64-bit-size operations are the ones whose names end in _730.
constexpr bool isSize64(const char *name) {
    size_t n = 0;
    while (name[n]) ++n;
    return n > 4 && name[n - 4] == '_' && name[n - 3] == '7' && name[n - 2] == '3' && name[n - 1] == '0';
}
template <bool size64, class F>
using AsOctave = typename AsMwSizeFunction<typename std::conditional<size64, size_t, int>::type, F>::type;

// Octave's name for each operation of ours. A new operation that is not
// mapped here does not compile: it has to be checked too.
#define OCTAVE_NAME_mexErrMsgTxt mexErrMsgTxt
#define OCTAVE_NAME_mxGetNumberOfDimensions_700 mxGetNumberOfDimensions
#define OCTAVE_NAME_mxGetDimensions_700 mxGetDimensions
#define OCTAVE_NAME_mxGetClassID mxGetClassID
#define OCTAVE_NAME_mxGetScalar mxGetScalar
#define OCTAVE_NAME_mxGetData mxGetData
#define OCTAVE_NAME_mxIsSparse mxIsSparse
#define OCTAVE_NAME_mxCreateNumericArray_700 mxCreateNumericArray
#define OCTAVE_NAME_mxGetNumberOfDimensions_730 mxGetNumberOfDimensions
#define OCTAVE_NAME_mxGetDimensions_730 mxGetDimensions
#define OCTAVE_NAME_mxCreateNumericArray_730 mxCreateNumericArray
#define OCTAVE_NAME_mxCalloc mxCalloc
#define OCTAVE_NAME_mxMalloc mxMalloc
#define OCTAVE_NAME_mxFree mxFree
#define OCTAVE_NAME_ceil ceil

#define CHECK_libmx(ret, name, params)                                                                         \
    static_assert(std::is_same<decltype(&OCTAVE_NAME_##name), AsOctave<isSize64(#name), ret params> *>::value, \
                  #name " is declared otherwise by the host");
#define CHECK_libmex CHECK_libmx
// The maths functions are overloaded in C++: the C one must be among them.
#define CHECK_libc(ret, name, params)                                                                            \
    static_assert(std::is_same<decltype(static_cast<ret(*) params>(&OCTAVE_NAME_##name)), ret(*) params>::value, \
                  #name " is declared otherwise by the C library");
#define BOXLERP_HOST_OPERATION(lib, ret, name, params) CHECK_##lib(ret, name, params)
#include "hostapi/host_operations.h"
#undef BOXLERP_HOST_OPERATION

// The constants and the size of the enums passed as ints.
static_assert(mxDOUBLE_CLASS == 6, "the double class is 6");
// The module takes classes 6 to 15 as the numeric ones: exactly double,
// single and the eight integer classes, with every other class outside.
static_assert(mxSINGLE_CLASS == 7 && mxINT8_CLASS == 8 && mxUINT8_CLASS == 9 && mxINT16_CLASS == 10 &&
                  mxUINT16_CLASS == 11 && mxINT32_CLASS == 12 && mxUINT32_CLASS == 13 &&
                  mxINT64_CLASS == 14 && mxUINT64_CLASS == 15,
              "the numeric classes are 6 to 15");
static_assert(mxUNKNOWN_CLASS == 0 && mxCELL_CLASS == 1 && mxSTRUCT_CLASS == 2 && mxLOGICAL_CLASS == 3 &&
                  mxCHAR_CLASS == 4 && mxVOID_CLASS == 5 && mxFUNCTION_CLASS == 16,
              "no other class is numbered 6 to 15");
static_assert(mxREAL == 0, "real complexity is 0");
static_assert(sizeof(mxClassID) == sizeof(int) && sizeof(mxComplexity) == sizeof(int),
              "the host's enums travel as ints");

}  // namespace
