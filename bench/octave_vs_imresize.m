## Times boxlerp against the image package's bilinear imresize on a
## 4000x6000x3 double array, single thread, and prints the medians and the
## ratio. Run through bench/octave_vs_imresize.sh PATH/TO/boxlerp.oct.
args = argv ();
if (numel (args) < 1)
  error ("usage: octave_vs_imresize.m PATH/TO/boxlerp.oct [REPS]");
endif
[mexdir, ~, ~] = fileparts (canonicalize_file_name (args{1}));
addpath (mexdir);
reps = 3;
if (numel (args) >= 2)
  reps = str2double (args{2});
endif
pkg load image

rand ("seed", 1);
A = rand (4000, 6000, 3) * 255;

function t = median_time (f, reps)
  t = zeros (1, reps);
  for i = 1:reps
    tic; f (); t(i) = toc;
  endfor
  t = median (t);
endfunction

## zeros() of the result's size shows what the host alone pays to hand out a
## block that large, a floor under any call that returns one.
printf ("%-8s %12s %14s %8s %12s\n", "scale", "boxlerp ms", "imresize ms", "ratio", "zeros ms");
for s = [0.5 0.37 1.7]
  B = boxlerp (A, s);                          # warm-up, and the sizes agree
  C = imresize (A, s, "bilinear");
  if (! isequal (size (B), size (C)))
    printf ("sizes differ at %g: %s vs %s\n", s, mat2str (size (B)), mat2str (size (C)));
  endif
  clear B C
  tb = median_time (@() boxlerp (A, s), reps);
  ti = median_time (@() imresize (A, s, "bilinear"), reps);
  outsize = [ceil(4000 * s), ceil(6000 * s), 3];
  tz = median_time (@() zeros (outsize), reps);
  printf ("x%-7g %12.1f %14.1f %7.1fx %12.1f\n", s, 1e3 * tb, 1e3 * ti, ti / tb, 1e3 * tz);
endfor
