function varargout = boxlerp(varargin)
%BOXLERP  Resize a 2-D or 3-D double array, reproducible to the last bit.
%   B = boxlerp(A, scale)       both dimensions times scale
%   B = boxlerp(A, rows, cols)  rows x cols, each truncated toward zero
%
%   Resizes every plane of A: linear interpolation where a dimension grows,
%   box-filter area averaging where it shrinks (a piece of 0.001 input
%   samples or less is left out). Every build gives the same bits.
%   A is a full double array, real or complex (its real part is resized);
%   B is a real double array of rows x cols x size(A, 3).
%   Size of boxlerp(A, scale): ceil(size * scale); on Windows (mexw64,
%   mexw32) floor(size * scale + 0.5).
%
%   Refused, each with its own message: other than 2 or 3 inputs or more
%   than 1 output; an A that is not double (convert an image: double(I)),
%   4-D or sparse; a scale, rows or cols that is not one number: text, such
%   as a method name (boxlerp takes none), a vector (give [240 360] as
%   boxlerp(A, 240, 360)), an empty array, a logical, cell, struct or
%   function handle; NaN or Inf; a size below 0 or of 2^31 or more, or more
%   than 2^31 - 1 elements; an empty dimension of A resized to a non-zero
%   size.
%
%   Examples (a line without a semicolon shows the value after its %):
%     A = reshape(1:6, 3, 2)';        % [1 2 3; 4 5 6]
%     B = boxlerp(A, 4, 2)            % [1.3333 2.6667; 2.0833 3.4167; ...]
%     size(boxlerp(rand(480, 640, 3), 0.5))  % 240 320 3
%
%   The manual, with every message and what the results promise, is
%   README.md in the release's source archive, boxlerp-VERSION-src.zip.
%   The function is the module boxlerp.<mexext> (boxlerp.oct in GNU
%   Octave) in the folder of this file.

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
