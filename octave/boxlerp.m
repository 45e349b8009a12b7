## B = boxlerp (A, scale)
## B = boxlerp (A, rows, cols)
##
## Resize the 2-D or 3-D double array A plane by plane, in two separable
## passes (first dimension, then second): linear interpolation where a
## dimension grows, box-filter area averaging where it shrinks or keeps its
## length (partly covered samples count by their covered fraction). Every
## result is exact to the last bit and the same in every build.
##
##   boxlerp (A, scale)       both dimensions times scale, sized by the
##                            build's scale rule (below)
##   boxlerp (A, rows, cols)  rows x cols, each truncated toward zero
##
## B is a real double array of rows x cols x planes, where planes is 1 for a
## 2-D A and size (A, 3) for a 3-D A. For a complex A, only the real part is
## resized. Called without an output variable, B goes to ans.
##
## Scale rule of each build, for boxlerp (A, scale):
##   ceiling (this Octave build, Linux, Mac)   ceil (size * scale)
##   nearest (Windows)                         floor (size * scale + 0.5)
## so 100 rows times 1.1 (110.00000000000001 in double) give 111 rows here
## and 110 on Windows; 5 rows times 0.25 give 2 here and 1 on Windows.
##
## Sizes of zero: a size that comes out 0 (scale 0, rows or cols below 1,
## or an A whose first or second dimension is 0 in the scale form) gives a B
## with that dimension 0 and no elements; a 3-D A with 0 planes gives a B
## with 0 planes. An A with an empty dimension cannot be resized to a
## non-zero size of it (see the messages).
##
## Messages, in the order the checks run (Octave writes "boxlerp: " in
## front):
##   Two or three inputs expected.          not 2 or 3 inputs
##   One output expected.                   more than one output
##   A should be 2D or 3D double array.     A not double (single, integer,
##                                          logical, char) or 4-D and more
##   Dimensions of A must each be below 2147483648.
##   A, B and the intermediate must each have at most 2147483647 elements.
##                                          A does not fit the module's
##                                          32-bit sizes
##   Scale, rows and cols must be finite.   NaN or Inf
##   Output size must not be negative.      a size of -1 or less
##   Output size must be below 2147483648.  a size beyond 32 bits
##   Sparse A is not supported.
##   An empty dimension of A cannot be resized to a non-zero size.
##                                          e.g. a 0x5 A resized to 3x4
##   A, B and the intermediate must each have at most 2147483647 elements.
##                                          B or the intermediate
##                                          (rows x size (A, 2) x planes)
##                                          too large
## A refused call creates nothing and leaves nothing behind.
##
## Example:
##   A = reshape (1:6, 3, 2)';     # [1 2 3; 4 5 6]
##   B = boxlerp (A, 4, 2)         # 4x2: 1.3333 2.6667; 2.0833 3.4167; ...
##   C = boxlerp (rand (480, 640, 3), 0.5);   # 240x320x3
##   size (boxlerp (zeros (4, 4, 0), 2))      # 8 8 0
##
## This file holds the help text only; the function is the MEX module
## boxlerp.mex beside it.
