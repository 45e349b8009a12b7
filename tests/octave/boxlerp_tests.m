## Tests of boxlerp inside Octave, in Octave's own test framework:
##   test ("tests/octave/boxlerp_tests.m")  with the module on the path.
## The resampling itself is proven bit for bit by the case suite run through
## Octave (boxlerp-octave-run); these tests cover what only a real host
## shows: both call forms through the interpreter, the messages with
## Octave's prefix and their order, ans, 64-bit sizes, complex and sparse
## values as Octave makes them.

%!shared A, B42
%! A = reshape (1:6, 3, 2)';                  # [1 2 3; 4 5 6]
%! B42 = [1.3333333333333333 2.6666666666666665
%!        2.083333333333333  3.4166666666666665
%!        3.583333333333333  4.916666666666666
%!        4.333333333333333  5.666666666666666];

## Both forms, exact to the last bit.
%!assert (boxlerp (A, 4, 2), B42, 0)
%!assert (boxlerp (A, 1), A, 0)
%!assert (boxlerp ([1; 2], 2), [1 1; 1.25 1.25; 1.75 1.75; 2 2], 0)
%!assert (boxlerp (ones (4), 0.5), ones (2), 0)

## Output sizes: the ceiling rule of this build for the scale form, and
## truncation toward zero for the size form.
%!test
%! cases = {                    # A size, arguments, B size
%!   [3 5],    {2},        [6 10]
%!   [100 1],  {1.1},      [111 2]   # 110.00000000000001 rounds up
%!   [5 1],    {0.25},     [2 1]
%!   [5 1],    {0.5},      [3 1]
%!   [3 1],    {0.1},      [1 1]
%!   [4 4],    {2.9, 3.99}, [2 3]
%!   [4 4],    {-0.5, 1},  [0 1]
%! };
%! for k = 1:rows (cases)
%!   B = boxlerp (ones (cases{k, 1}), cases{k, 2}{:});
%!   if (! isequal (size (B), cases{k, 3}))
%!     error ("case %d: B is %s", k, mat2str (size (B)));
%!   endif
%! endfor

## The three messages, Octave's prefix in front, and their order.
%!error <^boxlerp: Two or three inputs expected\.$> boxlerp ()
%!error <^boxlerp: Two or three inputs expected\.$> boxlerp (1)
%!error <^boxlerp: Two or three inputs expected\.$> boxlerp (1, 2, 3, 4)
%!error <^boxlerp: Two or three inputs expected\.$> [B, C] = boxlerp (1)
%!error <^boxlerp: One output expected\.$> [B, C] = boxlerp (ones (2), 2)
%!error <^boxlerp: One output expected\.$> [B, C] = boxlerp (single (1), 2)
%!error <^boxlerp: A should be 2D or 3D double array\.$> boxlerp (single (1), 2)

## Every A that is not a 2-D or 3-D double array is refused.
%!test
%! bad = {single(A), int8(A), uint8(A), int16(A), uint16(A), int32(A), ...
%!        uint32(A), int64(A), uint64(A), A>2, char(A+96), ...
%!        ones(2, 2, 1, 2), zeros(1, 1, 1, 1, 2), {A}, struct("a", A)};
%! for k = 1:numel (bad)
%!   try
%!     boxlerp (bad{k}, 2);
%!     error ("no error for input %d", k);
%!   catch err
%!     assert (err.message, "boxlerp: A should be 2D or 3D double array.", ...
%!             sprintf ("input %d: %s", k, class (bad{k})));
%!   end_try_catch
%! endfor

## Called without an output variable, B lands in ans.
%!test
%! boxlerp ([1 2], 2);
%! assert (ans, [1 1.25 1.75 2; 1 1.25 1.75 2], 0);
%!test
%! boxlerp (A, 4, 2);
%! assert (ans, B42, 0);

## Planes are resized one by one; 0 planes stay 0.
%!test
%! A3 = cat (3, A, 10 * A, -A);
%! B = boxlerp (A3, 4, 2);
%! assert (size (B), [4 2 3]);
%! assert (B, cat (3, B42, boxlerp (10 * A, 4, 2), boxlerp (-A, 4, 2)), 0);
%!assert (size (boxlerp (zeros (4, 4, 0), 2)), [8 8 0])
%!assert (size (boxlerp (zeros (4, 4, 0), 3, 5)), [3 5 0])

## Results of size zero.
%!assert (size (boxlerp (A, 0)), [0 0])
%!assert (size (boxlerp (A, 0, 2)), [0 2])
%!assert (size (boxlerp (A, 2, 0.5)), [2 0])
%!assert (size (boxlerp (zeros (0, 3), 2)), [0 6])
%!assert (size (boxlerp (zeros (0, 0), 0, 0)), [0 0])
%!assert (class (boxlerp (A, 0)), "double")
%!error <^boxlerp: An empty dimension of A cannot be resized to a non-zero size\.$> boxlerp (zeros (0, 3), 2, 2)

## Complex A: only its real part is resized, and B is real.
%!test
%! B = boxlerp (complex (A, 100 * A), 4, 2);
%! assert (isreal (B));
%! assert (B, B42, 0);
%!test
%! B = boxlerp (complex (A, zeros (size (A))), 4, 2);   # complex with zero imaginary part
%! assert (isreal (B));
%! assert (B, B42, 0);

## Scale, rows and cols of every numeric class are read as doubles.
%!assert (boxlerp (A, int8 (4), single (2)), B42, 0)
%!assert (boxlerp (A, int32 (4), uint16 (2)), B42, 0)
%!assert (size (boxlerp (A, int32 (2))), [4 6])
%!assert (size (boxlerp (A, single (0.5))), [1 2])
%!assert (size (boxlerp (A, uint64 (2))), [4 6])

## Anything else in their place is refused before a value is read: a method
## name, a [rows cols] vector, a cell, a logical, an empty array. Each of
## these was once read as some number (the 'b' of 'bilinear' as 98 columns,
## [4 4] as scale 4).
%!shared A, B42, D
%! A = reshape (1:6, 3, 2)';
%! B42 = [1.3333333333333333 2.6666666666666665
%!        2.083333333333333  3.4166666666666665
%!        3.583333333333333  4.916666666666666
%!        4.333333333333333  5.666666666666666];
%! D = rand (480, 640, 3);
%!error <^boxlerp: Scale, rows and cols are numbers, not text: boxlerp takes no method name\. Give a size as boxlerp\(A, scale\) or boxlerp\(A, rows, cols\)\.$> boxlerp (D, 0.5, 'bilinear')
%!error <^boxlerp: Scale, rows and cols are numbers, not text: boxlerp takes no method name\. Give a size as boxlerp\(A, scale\) or boxlerp\(A, rows, cols\)\.$> boxlerp (D, 2, 'box')
%!error <^boxlerp: Scale, rows and cols are numbers, not text: boxlerp takes no method name\. Give a size as boxlerp\(A, scale\) or boxlerp\(A, rows, cols\)\.$> boxlerp (D, [240 360], 'bilinear')
%!error <^boxlerp: Scale, rows and cols are numbers, not text: boxlerp takes no method name\. Give a size as boxlerp\(A, scale\) or boxlerp\(A, rows, cols\)\.$> boxlerp (A, {2}, "box")
%!error <^boxlerp: Scale must be one number; a size is given as two scalars: boxlerp\(A, rows, cols\)\.$> boxlerp (rand (8), [4 4])
%!error <^boxlerp: Scale must be one number; a size is given as two scalars: boxlerp\(A, rows, cols\)\.$> boxlerp (D, [240 360])
%!error <^boxlerp: Scale must be a numeric scalar\.$> boxlerp (A, {2})
%!error <^boxlerp: Rows must be a numeric scalar\.$> boxlerp (A, true, 2)
%!error <^boxlerp: Scale, rows and cols are numbers, not text: boxlerp takes no method name\. Give a size as boxlerp\(A, scale\) or boxlerp\(A, rows, cols\)\.$> boxlerp (A, "2", 2)
%!error <^boxlerp: Rows must be a numeric scalar\.$> boxlerp (A, int8 ([2 3]), 2)
%!error <^boxlerp: Cols must be a numeric scalar\.$> boxlerp (A, 2, @sin)
%!error <^boxlerp: Cols must be a numeric scalar\.$> boxlerp (A, 2, struct ("n", 2))
%!error <^boxlerp: Scale, rows and cols are numbers, not text: boxlerp takes no method name\. Give a size as boxlerp\(A, scale\) or boxlerp\(A, rows, cols\)\.$> boxlerp (A, "bilinear")
%!error <^boxlerp: Scale, rows and cols are numbers, not text: boxlerp takes no method name\. Give a size as boxlerp\(A, scale\) or boxlerp\(A, rows, cols\)\.$> boxlerp (A, '')
%!error <^boxlerp: Scale must be a numeric scalar\.$> boxlerp (A, @(x) 2 * x)
%!error <^boxlerp: Scale must be one number; a size is given as two scalars: boxlerp\(A, rows, cols\)\.$> boxlerp (A, zeros (0, 1))
%!error <^boxlerp: Scale must be one number; a size is given as two scalars: boxlerp\(A, rows, cols\)\.$> boxlerp (A, 2:3)
## A is checked first, the values of the sizes after.
%!error <^boxlerp: A should be 2D or 3D double array\.$> boxlerp (single (A), {2})
%!error <^boxlerp: Scale, rows and cols are numbers, not text: boxlerp takes no method name\. Give a size as boxlerp\(A, scale\) or boxlerp\(A, rows, cols\)\.$> boxlerp (A, NaN, "x")
%!error <^boxlerp: A should be 2D or 3D double array\.$> boxlerp (uint8 (A), 0.5, "bilinear")
%!test
%! ## A refused call makes nothing: ans is not set.
%! clear ans;
%! try
%!   boxlerp (D, 0.5, 'bilinear');
%! catch
%! end_try_catch
%! assert (! exist ("ans", "var"));

## Sparse A is refused. A sparse scale, rows or cols is read like a full
## one: 0 when its element is not stored, the real part when complex; a
## sparse logical is refused like a full one.
%!error <^boxlerp: Sparse A is not supported\.$> boxlerp (sparse (A), 2)
%!assert (boxlerp (A, sparse (4), 2), B42, 0)
%!assert (size (boxlerp (A, sparse (0))), [0 0])
%!assert (boxlerp (A, sparse (complex (4, 7)), sparse (true) + 1), B42, 0)
%!assert (boxlerp (complex (A, A), complex (4, 1), complex (2, 1)), B42, 0)
%!error <^boxlerp: Scale must be one number; a size is given as two scalars: boxlerp\(A, rows, cols\)\.$> boxlerp (A, sparse ([0 3]))
%!error <^boxlerp: Rows must be a numeric scalar\.$> boxlerp (A, sparse ([2; 0]), sparse ([0; 3]))
%!error <^boxlerp: Cols must be a numeric scalar\.$> boxlerp (A, 2, sparse (true))

## Octave's 64-bit sizes: what does not fit the module's 32-bit sizes is
## refused, never truncated (2^31 rows of nothing would otherwise wrap to
## -2^31, and 2^32 rows to 0).
%!error <^boxlerp: Dimensions of A must each be below 2147483648\.$> boxlerp (zeros (2^31, 0), 1)
%!error <^boxlerp: Dimensions of A must each be below 2147483648\.$> boxlerp (zeros (0, 2^32), 0, 0)
%!error <^boxlerp: Dimensions of A must each be below 2147483648\.$> boxlerp (zeros (1, 0, 2^31), 1)
%!error <^boxlerp: A, B and the intermediate must each have at most 2147483647 elements\.$> boxlerp (sparse (46341, 46341), 1)
%!error <^boxlerp: A, B and the intermediate must each have at most 2147483647 elements\.$> boxlerp (sparse (65536, 32768), 0, 0)
%!assert (size (boxlerp (zeros (2^31 - 1, 0), 0, 0)), [0 0])
%!assert (size (boxlerp (zeros (0, 2^31 - 1), 0, 0)), [0 0])

## The messages of the module's own limits come through unchanged.
%!error <^boxlerp: Scale, rows and cols must be finite\.$> boxlerp (A, NaN)
%!error <^boxlerp: Output size must not be negative\.$> boxlerp (A, -1, 2)
%!error <^boxlerp: Output size must be below 2147483648\.$> boxlerp (A, 2^31, 1)
%!error <^boxlerp: A, B and the intermediate must each have at most 2147483647 elements\.$> boxlerp (1, 46341, 46341)

## A refused call leaves the interpreter as it was: the next call works.
%!test
%! for k = 1:3
%!   try
%!     boxlerp (A, -1);
%!   catch
%!   end_try_catch
%!   assert (boxlerp (A, 4, 2), B42, 0);
%! endfor

## The committed case files through this Octave: bit for bit the native
## runner's expected outputs (the ctest cases.octave.ceiling runs the same
## suite through the shared checker).
%!function text = normalised (text)
%!  text = regexprep (text, '#[^\n]*', '');
%!  text = regexprep (text, '[ \t\r]+\n', "\n");
%!  text = regexprep (text, '\n+', "\n");
%!  text = regexprep (text, '^\n|\n$', '');
%!endfunction
%!test
%! cases = fullfile (fileparts (file_in_loadpath ("boxlerp_run_cases.m")), "..", "cases");
%! files = dir (fullfile (cases, "*.cases"));
%! assert (numel (files) > 0);
%! for k = 1:numel (files)
%!   base = fullfile (cases, files(k).name(1:end-6));
%!   expected = [base ".ceiling.expected"];
%!   if (! exist (expected, "file"))
%!     expected = [base ".expected"];
%!   endif
%!   actual = evalc ("boxlerp_run_cases ({fullfile(cases, files(k).name)});");
%!   want = strsplit (normalised (fileread (expected)), "\n");
%!   got = strsplit (normalised (actual), "\n");
%!   if (! isequal (got, want))
%!     n = min (numel (got), numel (want));
%!     first = find (! strcmp (got(1:n), want(1:n)), 1);
%!     if (isempty (first))
%!       first = n + 1;
%!     endif
%!     error ("%s: differs from line %d of the expected output", files(k).name, first);
%!   endif
%! endfor
