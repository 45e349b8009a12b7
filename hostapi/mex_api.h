/* The classic MATLAB host operations that boxlerp calls, declared by us.
 *
 * Sizes crossing the *_700 operations are 32-bit signed integers: that is
 * the host ABI the shipped modules are linked against. Every host that runs
 * boxlerp (the in-process test host, the Octave adapter, the Windows and Mac
 * stub libraries) implements exactly these names with these types.
 */
#ifndef BOXLERP_MEX_API_H
#define BOXLERP_MEX_API_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct mxArray_tag mxArray;

/* Enums in the host ABI are passed as plain ints. */
typedef int mxClassID;
typedef int mxComplexity;

enum { mxDOUBLE_CLASS = 6 };
enum { mxREAL = 0, mxCOMPLEX = 1 };

#if defined(__GNUC__) || defined(__clang__)
#define BOXLERP_NORETURN __attribute__((noreturn))
#else
#define BOXLERP_NORETURN
#endif

/* Ends the current call; control never comes back into the module. */
BOXLERP_NORETURN void mexErrMsgTxt(const char *message);

int mxGetNumberOfDimensions_700(const mxArray *array);
const int *mxGetDimensions_700(const mxArray *array);
mxClassID mxGetClassID(const mxArray *array);
double mxGetScalar(const mxArray *array);
void *mxGetData(const mxArray *array);
size_t mxGetElementSize(const mxArray *array);
int mxIsSparse(const mxArray *array);

/* The new array is zero-filled and belongs to the host from birth. */
mxArray *mxCreateNumericArray_700(int ndim, const int *dims, mxClassID classID,
                                  mxComplexity complexity);

/* Allocation never returns NULL to the module: the host ends the call instead. */
void *mxCalloc(size_t count, size_t elementSize);
void *mxMalloc(size_t bytes);
void mxFree(void *block);

#ifdef __cplusplus
}
#endif

#endif
