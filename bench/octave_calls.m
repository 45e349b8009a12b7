## octave_calls (REPS, SHAPE...)
## Times B = boxlerp (A, ...) as a user calls it in Octave: A made once per
## shape, then calls, each result cleared before the next one (as a loop
## that keeps only its latest result does), counted as boxlerp-run --time
## counts its own: at least REPS calls, more while they take under a
## second, at most 41. SHAPE is ROWSxCOLSxPLANES@SCALE or
## ROWSxCOLSxPLANES@OUTROWSxOUTCOLS, as for boxlerp-run --time. Prints
## "octave SHAPE MEDIAN_MS" per shape.
function octave_calls (reps, varargin)
  if (ischar (reps))
    reps = str2double (reps);
  endif
  for i = 1:numel (varargin)
    shape = varargin{i};
    t = regexp (shape, '^(\d+)x(\d+)x(\d+)@(.+)$', 'tokens', 'once');
    if (isempty (t))
      error ('octave_calls: not a shape: %s', shape);
    endif
    A = rand (str2double (t{1}), str2double (t{2}), str2double (t{3}));
    out = regexp (t{4}, '^(\d+)x(\d+)$', 'tokens', 'once');
    ms = [];
    while (numel (ms) < reps || (numel (ms) < 41 && sum (ms) < 1e3))
      if (isempty (out))
        scale = str2double (t{4});
        t0 = tic (); B = boxlerp (A, scale); ms(end + 1) = 1e3 * toc (t0);
      else
        rows = str2double (out{1}); cols = str2double (out{2});
        t0 = tic (); B = boxlerp (A, rows, cols); ms(end + 1) = 1e3 * toc (t0);
      endif
      clear B;
    endwhile
    printf ('octave %s %.3f\n', shape, median (ms));
  endfor
endfunction
