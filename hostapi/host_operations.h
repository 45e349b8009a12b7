/* Every host operation the module calls: the one list that the module's
 * declarations, the Windows import lists, the Mac link stubs, the i386 call
 * pointers, the Mach-O loader's bindings and our hosts are made from or
 * checked against.
 *
 * One line per operation, read by the C++ preprocessor and by
 * cmake/HostOperations.cmake alike, so keep each on one line:
 *
 *   BOXLERP_HOST_OPERATION(library, return type, name, (parameters))
 *
 * library is libmx or libmex (the host's own) or libc (the platform's maths
 * library: libSystem on the Mac, linked in on Windows). Types are those of
 * the host's published declarations: a bool comes back in the low byte of
 * the return register only, an int in 32 bits, a size_t in a full word.
 *
 * Sizes come in two interfaces: the *_700 operations count in 32-bit ints,
 * the *_730 ones in size_t (the 64-bit-size interface of current hosts; on
 * Linux the host exports these under the plain names, see mex_api.h). A
 * module uses one of the two (BOXLERP_HOST_SIZES_730 selects the second);
 * every other operation belongs to both.
 *
 * No include guard: include it with BOXLERP_HOST_OPERATION defined.
 */
BOXLERP_HOST_OPERATION(libmex, void, mexErrMsgTxt, (const char *message))
BOXLERP_HOST_OPERATION(libmx, int, mxGetNumberOfDimensions_700, (const mxArray *array))
BOXLERP_HOST_OPERATION(libmx, const int *, mxGetDimensions_700, (const mxArray *array))
BOXLERP_HOST_OPERATION(libmx, mxClassID, mxGetClassID, (const mxArray *array))
BOXLERP_HOST_OPERATION(libmx, double, mxGetScalar, (const mxArray *array))
BOXLERP_HOST_OPERATION(libmx, void *, mxGetData, (const mxArray *array))
BOXLERP_HOST_OPERATION(libmx, bool, mxIsSparse, (const mxArray *array))
BOXLERP_HOST_OPERATION(libmx, mxArray *, mxCreateNumericArray_700, (int ndim, const int *dims, mxClassID classID, mxComplexity complexity))
BOXLERP_HOST_OPERATION(libmx, size_t, mxGetNumberOfDimensions_730, (const mxArray *array))
BOXLERP_HOST_OPERATION(libmx, const size_t *, mxGetDimensions_730, (const mxArray *array))
BOXLERP_HOST_OPERATION(libmx, mxArray *, mxCreateNumericArray_730, (size_t ndim, const size_t *dims, mxClassID classID, mxComplexity complexity))
BOXLERP_HOST_OPERATION(libmx, void *, mxCalloc, (size_t count, size_t elementSize))
BOXLERP_HOST_OPERATION(libmx, void *, mxMalloc, (size_t bytes))
BOXLERP_HOST_OPERATION(libmx, void, mxFree, (void *block))
BOXLERP_HOST_OPERATION(libc, double, ceil, (double x))
