## native_vs_mex ()
## The native function (boxlerp, boxlerp.oct) against the MEX form of the
## same sources (boxlerp_unbroken, a MEX file), both on the path: the same
## bits, sizes and messages on what only Octave poses (a range, a diagonal
## matrix, a complex A, a logical index as scale's class, an integer
## scale), and on results large enough that the native function asks for
## huge pages (8 MiB and more) or that glibc maps afresh (above 32 MiB).
## Returns 0 when all agree, 1 otherwise; prints each disagreement.
function status = native_vs_mex ()
  rand ("seed", 26);
  big = rand (1100, 1000);
  planes = rand (300, 400, 3);
  planes(1, 1:4, 1) = [-0 NaN Inf realmin/3];
  calls = {                                  # A, the other arguments
    1:7,                            {3}
    (0:0.25:2)',                    {5, 2}
    eye(5),                         {0.5}
    complex(planes, -planes),       {0.75}
    planes,                         {int8(2)}
    planes,                         {single(0.37)}
    big,                            {2}         # 35 MB: fresh pages each call
    big,                            {1.6, 1.1}  # 14 MB: huge pages, reused
    planes,                         {3000, 401} # 29 MB over three planes
    zeros(0, 4),                    {0, 8}
  };
  refusals = {
    {planes}
    {planes, [1 2]}
    {planes, "bilinear"}
    {single(planes), 2}
    {sparse(big), 2}
    {big, NaN}
    {big, -1}
    {zeros(0, 4), 3, 3}
  };
  [~, ~, ext] = fileparts (which ("boxlerp"));
  if (! strcmp (ext, ".oct"))
    error ("native_vs_mex: boxlerp is %s, not the native function", which ("boxlerp"));
  endif
  status = 0;
  for k = 1:rows (calls)
    native = boxlerp (calls{k, 1}, calls{k, 2}{:});
    mex = boxlerp_unbroken (calls{k, 1}, calls{k, 2}{:});
    if (! isequal (size (native), size (mex)) || ! isequal (class (native), class (mex))
        || any (typecast (native(:), "uint64") != typecast (mex(:), "uint64")))
      printf ("call %d: the native result differs from the MEX form's\n", k);
      status = 1;
    endif
  endfor
  for k = 1:numel (refusals)
    args = refusals{k};
    native = caught (@() boxlerp (args{:}));
    mex = caught (@() boxlerp_unbroken (args{:}));
    ## The MEX form's messages name its own file.
    mex = strrep (mex, "boxlerp_unbroken: ", "boxlerp: ");
    if (! strcmp (native, mex) || isempty (native))
      printf ("refusal %d: native '%s', MEX form '%s'\n", k, native, mex);
      status = 1;
    endif
  endfor
  printf ("native_vs_mex: %d calls and %d refusals compared\n", rows (calls), numel (refusals));
endfunction

function message = caught (f)
  message = "";
  try
    f ();
  catch err
    message = err.message;
  end_try_catch
endfunction
