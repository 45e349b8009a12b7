function varargout = boxlerp(varargin)
%BOXLERP  Resize a 2-D or 3-D double array, reproducible to the last bit.
%   B = boxlerp(A, scale)
%   B = boxlerp(A, rows, cols)
%
%   Resizes A plane by plane in two separable passes (first dimension, then
%   second): linear interpolation where a dimension grows, box-filter area
%   averaging where it shrinks or keeps its length (partly covered samples
%   count by their covered fraction). One IEEE double order of operations
%   fixes every result: every build, in MATLAB and in GNU Octave, gives the
%   same bits for the same call (only the size rule of the scale form
%   differs between builds, below).
%
%     boxlerp(A, scale)       both dimensions times scale, sized by the
%                             build's size rule (below)
%     boxlerp(A, rows, cols)  rows x cols, each truncated toward zero
%
%   scale, rows and cols are each one number of a numeric class (double,
%   single or an integer class). A vector, an empty array, a char (there is
%   no method argument), a logical, a cell, a struct or a function handle
%   is refused. Give a size as two arguments: boxlerp(A, 10, 20).
%
%   A is a full double array, real or complex (only the real part is
%   resized). B is a real double array of rows x cols x size(A, 3).
%   Called without an output variable, B goes to ans.
%
%   Size rules of boxlerp(A, scale):
%     ceiling  ceil(size * scale)         mexa64, mexmaca64, mexmaci64,
%                                         mexmaci, GNU Octave
%     nearest  floor(size * scale + 0.5)  mexw64, mexw32 (Windows)
%   so 100 rows times 1.1 (110.00000000000001 in double) give 111 rows by
%   the ceiling rule and 110 by the nearest rule; 5 rows times 0.25 give 2
%   and 1. The scale form maps by the ratio of the rounded sizes, not by
%   scale itself: boxlerp(A, 1.7) is boxlerp(A, ceil(1.7*m), ceil(1.7*n))
%   by the ceiling rule. imresize(A, 1.7, 'bilinear') maps by 1.7 and can
%   differ by nearly half the data range; imresize(A, [size(B,1) size(B,2)],
%   'bilinear') maps by the same ratio and agrees exactly at x2 and x4,
%   elsewhere to the drift of the positions (below): 1e-8 at x3 on a
%   600x900 image of 0-255 data.
%
%   Sizes of zero: a size that comes out 0 (scale 0, rows or cols below 1,
%   or an A whose first or second dimension is 0 in the scale form) gives a
%   B with that dimension 0; a 3-D A with 0 planes gives a B with 0 planes.
%
%   What is fixed and what is not: the bits are reproducible, not the
%   exact mathematical values. Positions advance by repeated addition, so
%   they drift along long lines: enlarging 4000 -> 12000 samples of 0-255
%   data errs by up to 1.8e-7 at the far end, 100000 -> 300000 by 7.9e-5.
%   When shrinking, a piece of a footprint of 0.001 input samples or less is
%   left out: b = boxlerp(0.7*ones(1001,1), 1000, 1) gives b(1) 0.6993007
%   and b(end) 0.7. A NaN or Inf sample reaches its neighbours even at
%   weight 0: boxlerp([1 2 Inf], 1, 5) is [1 1.4 NaN Inf NaN].
%
%   Messages, in the order the checks run (GNU Octave writes "boxlerp: "
%   in front of each):
%     Two or three inputs expected.          not 2 or 3 inputs
%     One output expected.                   more than one output
%     A should be 2D or 3D double array.     A not double (uint8, single,
%                                            logical, char, ...) or 4-D
%     Scale must be a numeric scalar.        scale of another class
%     Scale must be one number; a size is given as two scalars:
%       boxlerp(A, rows, cols).              scale not 1x1, e.g. [240 360]
%     Rows must be a numeric scalar.         rows not one number
%     Cols must be a numeric scalar.         cols not one number, e.g.
%                                            boxlerp(A, 0.5, 'bilinear')
%     Dimensions of A must each be below 2147483648.
%                                            64-bit hosts: A beyond the
%                                            module's 32-bit sizes
%     Scale, rows and cols must be finite.   NaN or Inf
%     Output size must not be negative.      a size of -1 or less
%     Output size must be below 2147483648.  a size beyond 32 bits
%     Sparse A is not supported.
%     An empty dimension of A cannot be resized to a non-zero size.
%                                            e.g. a 0x5 A resized to 3x4
%     A, B and the intermediate must each have at most 2147483647 elements.
%                                            A, B or rows x size(A, 2) x
%                                            planes too large
%   A refused call creates nothing and leaves nothing behind.
%
%   Examples (a line without a semicolon shows the value after its %):
%     A = reshape(1:6, 3, 2)';        % [1 2 3; 4 5 6]
%     B = boxlerp(A, 4, 2)            % [1.3333 2.6667; 2.0833 3.4167; ...]
%     C = boxlerp(rand(480, 640, 3), 0.5);
%     size(C)                         % 240 320 3
%     size(boxlerp(zeros(4, 4, 0), 2))       % 8 8 0
%     b = boxlerp(0.7*ones(1001, 1), 1000, 1);
%     b(1)                            % 0.6993006993006993
%     b(end)                          % 0.6999999999999835
%     boxlerp([1 2 Inf], 1, 5)        % 1 1.4 NaN Inf NaN
%
%   Images read as uint8 are refused; convert them first, and back:
%     I = imread('photo.jpg');                 % uint8
%     B = uint8(boxlerp(double(I), 0.5));      % back to uint8
%     J = boxlerp(im2double(I), 0.5);          % or work from 0 to 1
%
%   boxlerp keeps no state and touches nothing global, so it runs as it is
%   in parfor and parfeval workers, and in Octave's parallel package.
%
%   The function is the module boxlerp.<mexext> (boxlerp.oct in GNU Octave)
%   in the folder of this file, which MATLAB and Octave call in its place.
%   Where that module is missing, calling boxlerp says which file it needs.

% Runs only when this folder holds no module for this host: a MEX file (in
% Octave, the native function boxlerp.oct) takes precedence over the .m
% file of the same name in the same folder.
% The current folder comes before the path, so there this file also hides
% a module installed elsewhere (an Octave package, a boxlerp_build folder).
folder = fileparts(mfilename('fullpath'));
ext = mexext();
needed = sprintf('mexext here is ''%s'', so the file needed there is boxlerp.%s', ext, ext);
if exist('OCTAVE_VERSION', 'builtin') ~= 0
  needed = 'in GNU Octave the file needed there is boxlerp.oct';
end
hidden = '';
if strcmp(folder, pwd)
  hidden = [' This is the current folder, which comes first on the path: if you ' ...
            'installed boxlerp elsewhere (pkg load boxlerp, boxlerp_build), change ' ...
            'to another folder.'];
end
error('boxlerp:noModule', ['boxlerp: no module for this host in %s: %s. INSTALL.txt ' ...
      'of the release says where it comes from (in GNU Octave: pkg install ' ...
      'boxlerp-VERSION.tar.gz, then pkg load boxlerp); boxlerp_build builds it ' ...
      'from the sources.%s'], folder, needed, hidden);
end
