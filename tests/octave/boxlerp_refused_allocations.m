## boxlerp_refused_allocations (CALLS, LIMIT_KB)
##
## Run against the tests' build of the function, which refuses the core's
## allocation number BOXLERP_REFUSE_AT (0-based) of each call. For each
## call below, every allocation is refused in turn until the call takes no
## more: each refused call must end with the error Octave gives for an
## array it cannot allocate, and the call then made without a refusal must
## give the same bits as before. Then CALLS refused calls in a loop, each
## allocation in turn, must not grow Octave's resident size by LIMIT_KB or
## more: what the core took before the refusal is freed with the call. A
## warm-up round of the same calls comes first. Prints the figures and
## returns 0 on success, 1 on a failure.

function status = boxlerp_refused_allocations (calls, limit_kb)
  unsetenv ("BOXLERP_REFUSE_AT");
  own = octave_out_of_memory ();
  A = reshape (mod ((1:300*200) * 7919, 1009), 300, 200) / 1009;
  ## name, A, the size arguments, the result's bits where a worked example
  ## gives them, and the fewest allocations the call takes.
  golden = [1.3333333333333333, 2.6666666666666665; 2.083333333333333, 3.4166666666666665;
            3.583333333333333, 4.916666666666666; 4.333333333333333, 5.666666666666666];
  cases = {
    "worked example, 2x3 to 4x2", [1 2 3; 4 5 6],  {4, 2},      golden, 3
    "strips, 300x200 to 170x410", A,               {170, 410},  [],     3
    "two planes, to 1200x700",    cat(3, A, -A),   {1200, 700}, [],     3
    "scale form, shrink by 0.3",  A,               {0.3},       [],     3
  };
  status = 0;
  for c = 1:rows (cases)
    [name, in, args, want, fewest] = cases{c, :};
    if (isempty (want))
      want = boxlerp (in, args{:});
    endif
    refused = 0;
    for k = 0:63
      setenv ("BOXLERP_REFUSE_AT", sprintf ("%d", k));
      try
        B = boxlerp (in, args{:});
      catch err
        if (! strcmp (err.identifier, own.identifier) || ! strcmp (err.message, own.message))
          printf ("FAIL %s: allocation %d refused gives [%s] %s, not Octave's [%s] %s\n",
                  name, k, err.identifier, err.message, own.identifier, own.message);
          status = 1;
        endif
        refused += 1;
        continue;
      end_try_catch
      ## Allocation k is past the call's last: nothing was refused.
      if (! same_bits (B, want))
        printf ("FAIL %s: with allocation %d refused, a call that took fewer gives other bits\n", name, k);
        status = 1;
      endif
      break;
    endfor
    unsetenv ("BOXLERP_REFUSE_AT");
    if (refused < fewest)
      printf ("FAIL %s: %d allocations refused, the call takes at least %d\n", name, refused, fewest);
      status = 1;
    endif
    if (! same_bits (boxlerp (in, args{:}), want))
      printf ("FAIL %s: the call after the refusals gives other bits\n", name);
      status = 1;
    endif
    printf ("refused allocations: %s: each of %d refused in turn\n", name, refused);
  endfor

  for round = 1:2
    before = resident_kb ();
    refused = refused_loop (A, calls);
    after = resident_kb ();
    if (round == 1)
      warmup = after - before;
    endif
  endfor
  unsetenv ("BOXLERP_REFUSE_AT");
  printf ("refused allocations: %d refused calls, resident size before %d kB, after %d kB, growth %d kB (limit %d kB; warm-up round %+d kB)\n",
          refused, before, after, after - before, limit_kb, warmup);
  if (refused != calls)
    printf ("FAIL: %d of %d calls in the loop were refused\n", refused, calls);
    status = 1;
  endif
  if (after - before >= limit_kb)
    printf ("FAIL: refused calls keep memory\n");
    status = 1;
  endif
  if (! same_bits (boxlerp ([1 2 3; 4 5 6], 4, 2), golden))
    printf ("FAIL: the call after the loop gives other bits\n");
    status = 1;
  endif
endfunction

## Each call refused at its first, second or third allocation in turn (the
## rows' table, the columns' table, the strip): up to two tables of some
## ten kB each taken before the refusal.
function refused = refused_loop (A, calls)
  refused = 0;
  for k = 1:calls
    setenv ("BOXLERP_REFUSE_AT", sprintf ("%d", mod (k, 3)));
    try
      boxlerp (A, 170, 410);
    catch
      refused += 1;
    end_try_catch
  endfor
endfunction

## The error Octave itself gives for an array it cannot allocate.
function err = octave_out_of_memory ()
  try
    zeros (2^33, 2^20);
    error ("boxlerp_refused_allocations: Octave allocated 2^53 doubles");
  catch err
  end_try_catch
endfunction

function same = same_bits (B, want)
  same = isequal (size (B), size (want)) && isequal (typecast (B(:), "uint64"), typecast (want(:), "uint64"));
endfunction

function kb = resident_kb ()
  status = fileread ("/proc/self/status");
  kb = str2double (regexp (status, 'VmRSS:\s*(\d+)', "tokens", "once"){1});
endfunction
