// Every text the module hands to mexErrMsgTxt.
#ifndef BOXLERP_MESSAGES_H
#define BOXLERP_MESSAGES_H

#define MSG_INPUT_COUNT "Two or three inputs expected."
#define MSG_OUTPUT_COUNT "One output expected."
#define MSG_BAD_A "A should be 2D or 3D double array."

// A scale, rows or cols that is not one number of a numeric class: a name
// such as 'bilinear', a [rows cols] vector, a cell or a logical would
// otherwise be read as some number the caller never meant.
#define MSG_SCALE_NOT_NUMERIC "Scale must be a numeric scalar."
#define MSG_SCALE_NOT_SCALAR "Scale must be one number; a size is given as two scalars: boxlerp(A, rows, cols)."
#define MSG_ROWS_NOT_SCALAR "Rows must be a numeric scalar."
#define MSG_COLS_NOT_SCALAR "Cols must be a numeric scalar."
// Text in any of those places, most often a method name as other resizing
// functions take it: named before the four above, so that the caller
// learns first that boxlerp takes none.
#define MSG_TEXT_ARGUMENT "Scale, rows and cols are numbers, not text: boxlerp takes no method name. Give a size as boxlerp(A, scale) or boxlerp(A, rows, cols)."

// Calls that cannot be resampled soundly; all are rejected before anything
// is created or allocated.
#define MSG_NOT_FINITE "Scale, rows and cols must be finite."
#define MSG_NEGATIVE_SIZE "Output size must not be negative."
#define MSG_SIZE_TOO_LARGE "Output size must be below 2147483648."
#define MSG_SPARSE_A "Sparse A is not supported."
#define MSG_EMPTY_DIMENSION "An empty dimension of A cannot be resized to a non-zero size."
// A dimension of A that no 32-bit size holds (hosts with 64-bit sizes).
#define MSG_DIMENSION_TOO_LARGE "Dimensions of A must each be below 2147483648."
#define MSG_TOO_MANY_ELEMENTS "A, B and the intermediate must each have at most 2147483647 elements."

#endif
