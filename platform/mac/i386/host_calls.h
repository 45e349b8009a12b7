/* How the 32-bit Mac module calls its host and system libraries.
 *
 * lld 13's darwinold linker, the one that writes i386 Mach-O, makes call
 * stubs that jump through the absolute address of their lazy pointer and
 * records no rebase for it: such a stub works only while the bundle sits at
 * its link address, which a loaded bundle never does. Nor does it bind the
 * compiler's own non-lazy pointers (it drops their indirect symbols). What
 * it does handle is a pointer to an import in ordinary data: that gets a
 * bind entry. So this build calls no import directly: each call reads the
 * import's address from such a pointer, one per import, which the dynamic
 * linker binds at load; the linker then writes no stubs at all.
 *
 * Force-included into every source of the i386 module.
 */
#ifndef BOXLERP_MAC_I386_HOST_CALLS_H
#define BOXLERP_MAC_I386_HOST_CALLS_H

#include <math.h>

#include "hostapi/mex_api.h"

/* volatile: the compiler must read the bound pointer, not fold it back
 * into a direct call. const: nothing writes it after the load. */
#define BOXLERP_IMPORT(name) \
    static __typeof__(&name) const volatile boxlerpImport_##name __attribute__((unused)) = &name;

BOXLERP_IMPORT(mexErrMsgTxt)
BOXLERP_IMPORT(mxGetNumberOfDimensions_700)
BOXLERP_IMPORT(mxGetDimensions_700)
BOXLERP_IMPORT(mxGetClassID)
BOXLERP_IMPORT(mxGetScalar)
BOXLERP_IMPORT(mxGetData)
BOXLERP_IMPORT(mxGetElementSize)
BOXLERP_IMPORT(mxIsSparse)
BOXLERP_IMPORT(mxCreateNumericArray_700)
BOXLERP_IMPORT(mxCalloc)
BOXLERP_IMPORT(mxMalloc)
BOXLERP_IMPORT(mxFree)
BOXLERP_IMPORT(ceil)
BOXLERP_IMPORT(floor)

#define mexErrMsgTxt(message) boxlerpImport_mexErrMsgTxt(message)
#define mxGetNumberOfDimensions_700(a) boxlerpImport_mxGetNumberOfDimensions_700(a)
#define mxGetDimensions_700(a) boxlerpImport_mxGetDimensions_700(a)
#define mxGetClassID(a) boxlerpImport_mxGetClassID(a)
#define mxGetScalar(a) boxlerpImport_mxGetScalar(a)
#define mxGetData(a) boxlerpImport_mxGetData(a)
#define mxGetElementSize(a) boxlerpImport_mxGetElementSize(a)
#define mxIsSparse(a) boxlerpImport_mxIsSparse(a)
#define mxCreateNumericArray_700(ndim, dims, classID, complexity) \
    boxlerpImport_mxCreateNumericArray_700(ndim, dims, classID, complexity)
#define mxCalloc(count, size) boxlerpImport_mxCalloc(count, size)
#define mxMalloc(bytes) boxlerpImport_mxMalloc(bytes)
#define mxFree(block) boxlerpImport_mxFree(block)
#define ceil(x) boxlerpImport_ceil(x)
#define floor(x) boxlerpImport_floor(x)

#endif
