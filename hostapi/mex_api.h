/* The classic MATLAB host operations that boxlerp calls, declared by us from
 * the one list in host_operations.h.
 *
 * Sizes crossing the *_700 operations are 32-bit signed integers, those
 * crossing the *_730 operations size_t; each build uses one of the two.
 * Every host that runs boxlerp (the in-process test host, the Octave
 * adapter, the Windows and Mac stub libraries) implements exactly these
 * names with these types.
 */
#ifndef BOXLERP_MEX_API_H
#define BOXLERP_MEX_API_H

#include <stddef.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct mxArray_tag mxArray;

/* Enums in the host ABI are passed as plain ints. */
typedef int mxClassID;
typedef int mxComplexity;

/* The numeric classes are numbered from double (6) through single and the
 * integer classes to uint64 (15); cell, struct, logical, char and function
 * handles lie outside that range; char is 4. */
enum {
    mxCHAR_CLASS = 4,
    mxDOUBLE_CLASS = 6,
    mxUINT64_CLASS = 15
};
enum {
    mxREAL = 0,
    mxCOMPLEX = 1
};

#if defined(__GNUC__) || defined(__clang__)
#define BOXLERP_NORETURN __attribute__((noreturn))
#elif defined(_MSC_VER)
#define BOXLERP_NORETURN __declspec(noreturn)
#else
#define BOXLERP_NORETURN
#endif

/* mexErrMsgTxt ends the current call; control never comes back into the
 * module. mxCreateNumericArray_700 gives a zero-filled array that belongs to
 * the host from birth. Allocation never returns NULL to the module: the host
 * ends the call instead. The maths functions come from math.h. */
#include "host_symbols.h"

#define BOXLERP_HOST_DECLARE_libmx(ret, name, params) ret name params;
#define BOXLERP_HOST_DECLARE_libmex(ret, name, params) BOXLERP_NORETURN ret name params;
#define BOXLERP_HOST_DECLARE_libc(ret, name, params)
#define BOXLERP_HOST_OPERATION(lib, ret, name, params) BOXLERP_HOST_DECLARE_##lib(ret, name, params)
#include "host_operations.h"
#undef BOXLERP_HOST_OPERATION

/* BOXLERP_HOST_ENTRY(name): the address through which the module calls an
 * operation, where it takes that address itself: the operation's own,
 * unless the build calls its imports through bound pointers (the i386 Mac
 * bundle's host_calls.h, made by scripts/host-names). */
#ifndef BOXLERP_HOST_ENTRY
#define BOXLERP_HOST_ENTRY(name) (&name)
#endif

#ifdef __cplusplus
}
#endif

#endif
