// Every text a boxlerp module hands to mexErrMsgTxt, the Octave adapter's
// included: the one list of them, in the order a call meets their checks.
// The gateway and the adapter name them from here; the fuzz target and the
// self-test generator take the list through cmake/Messages.cmake, and
// tests/recipe/check_messages.sh (ctest recipe.messages) holds the README's
// table of messages and the help file to it and refuses a message defined
// anywhere else. CONTRIBUTING.md has the recipe for adding or changing one.
//
// Each message is two lines, read by the preprocessor, by
// cmake/Messages.cmake and by scripts/messages alike:
//
//   /// RAISED | HELP | WHEN
//   #define MSG_NAME "text"
//
// RAISED says which code raises it: gateway (mexFunction, in every build),
// wide (the wide-shape check, wherever A's sizes come in 64 bits: the
// gateway of the builds with 64-bit sizes, and the Octave adapter), octave
// (the Octave adapter only). HELP is the words of the help file
// (targets/help/boxlerp.m) that name the refusal; WHEN is the README's
// "when" for it, word for word. No field holds a `|`.
#ifndef BOXLERP_MESSAGES_H
#define BOXLERP_MESSAGES_H

/// gateway | other than 2 or 3 inputs | not 2 or 3 inputs
#define MSG_INPUT_COUNT "Two or three inputs expected."
/// gateway | more than 1 output | more than one output requested
#define MSG_OUTPUT_COUNT "One output expected."
// Octave counts dimensions in 64 bits; the module in 32.
/// octave | 4-D | GNU Octave: `A` has more dimensions than a 32-bit count holds
#define MSG_TOO_MANY_DIMENSIONS "A has too many dimensions."
/// gateway | an A that is not double | `A` is not double (`uint8`, `single`, `logical`, `char`, ...), or has 4 or more dimensions
#define MSG_BAD_A "A should be 2D or 3D double array."

// Text in the place of scale, rows or cols, most often a method name as
// other resizing functions take it: named before the four below, so that
// the caller learns first that boxlerp takes none.
/// gateway | text, such as a method name | any of `scale`, `rows` and `cols` is a `char`, such as a method name (`boxlerp(A, 0.5, 'bilinear')`, `boxlerp(A, [240 360], 'bilinear')`); checked for all of them before the next four rows
#define MSG_TEXT_ARGUMENT "Scale, rows and cols are numbers, not text: boxlerp takes no method name. Give a size as boxlerp(A, scale) or boxlerp(A, rows, cols)."
// A scale, rows or cols that is not one number of a numeric class: a
// [rows cols] vector, a cell or a logical would otherwise be read as some
// number the caller never meant.
/// gateway | a logical, cell, struct or function handle | `boxlerp(A, scale)`: `scale` is not of a numeric class (`logical`, cell, struct, function handle, ...)
#define MSG_SCALE_NOT_NUMERIC "Scale must be a numeric scalar."
/// gateway | a vector | `boxlerp(A, scale)`: a numeric `scale` that is not 1x1 (`[240 360]`, `[]`)
#define MSG_SCALE_NOT_SCALAR "Scale must be one number; a size is given as two scalars: boxlerp(A, rows, cols)."
/// gateway | a scale, rows or cols that is not one number | `boxlerp(A, rows, cols)`: `rows` not one number of a numeric class
#define MSG_ROWS_NOT_SCALAR "Rows must be a numeric scalar."
/// gateway | a scale, rows or cols that is not one number | `cols` likewise (`boxlerp(A, 0.5, true)`)
#define MSG_COLS_NOT_SCALAR "Cols must be a numeric scalar."

// A dimension of A that no 32-bit size holds (hosts with 64-bit sizes).
/// wide | of 2^31 or more | 64-bit hosts: a dimension of `A` beyond the module's 32-bit sizes
#define MSG_DIMENSION_TOO_LARGE "Dimensions of A must each be below 2147483648."

// Calls that cannot be resampled soundly; all are rejected before anything
// is created or allocated.
/// gateway | NaN or Inf | a NaN or infinite scale, rows or cols
#define MSG_NOT_FINITE "Scale, rows and cols must be finite."
/// gateway | a size below 0 | a size that comes out -1 or less
#define MSG_NEGATIVE_SIZE "Output size must not be negative."
/// gateway | of 2^31 or more | a size that does not fit a 32-bit integer
#define MSG_SIZE_TOO_LARGE "Output size must be below 2147483648."
/// gateway | sparse | sparse storage
#define MSG_SPARSE_A "Sparse A is not supported."
/// gateway | an empty dimension of A resized to a non-zero size | e.g. a 0x5 `A` resized to 3x4
#define MSG_EMPTY_DIMENSION "An empty dimension of A cannot be resized to a non-zero size."
// Also raised by the wide-shape check, for A, before the dimensions above
// are looked at.
/// gateway | more than 2^31 - 1 elements | the 32-bit element limit (`A`, `B`, or `rows x size(A, 2) x planes`)
#define MSG_TOO_MANY_ELEMENTS "A, B and the intermediate must each have at most 2147483647 elements."

#endif
