#!/usr/bin/env bash
# check_help_file.sh OCTAVE HELP_FILE MODULE
# boxlerp.m ships beside every build's module. MATLAB must read it as well
# as Octave: a function line, then the help as one block of '%' comments
# (MATLAB takes only '%' as a comment; Octave takes '%' and '#') opening
# with the one-line summary MATLAB looks for first, the H1 line, and a body
# in the language both share. Then, in Octave: without a module beside it,
# calling boxlerp raises the error that says which file is missing, and
# says too when its folder is the current one (which comes before the path,
# so there it hides a module installed elsewhere); with the module MODULE
# beside it, the module takes precedence and the help is still this file's.
set -euo pipefail
octave=$1
help_file=$2
module=$3
head -n 1 "$help_file" | grep -qx 'function varargout = boxlerp(varargin)' ||
  { echo "line 1 is not 'function varargout = boxlerp(varargin)'"; exit 1; }
sed -n 2p "$help_file" | grep -q '^%BOXLERP  [A-Z]' || { echo "no H1 line '%BOXLERP  Summary' on line 2"; exit 1; }
# The help block runs from line 2 to the first line that is not a comment.
help_end=$(awk 'NR > 1 && !/^%/ {print NR; exit}' "$help_file")
[ -n "$help_end" ] && sed -n "${help_end}p" "$help_file" | grep -qx '' ||
  { echo "the help block must end with an empty line before the body"; exit 1; }
# Octave-only syntax in the body, which MATLAB would refuse or read otherwise.
bad=$(tail -n +"$help_end" "$help_file" | grep -nE '^[[:space:]]*#|"|!|\bend(if|for|while|function|switch|_try_catch)\b|\bprintf|\+\+|\+=' || true)
[ -z "$bad" ] || { echo "lines of the body (after the help) MATLAB would not read:"; echo "$bad"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/alone" "$work/beside"
cp "$help_file" "$work/alone/boxlerp.m"
cp "$help_file" "$module" "$work/beside/"
"$octave" --no-gui --no-window-system --norc --no-history --quiet --eval "
  function shows_help ()
    text = evalc ('help boxlerp');
    assert (! isempty (strfind (text, 'B = boxlerp(A, scale)')), 'call form not shown');
    assert (! isempty (strfind (text, 'B = boxlerp(A, rows, cols)')), 'call form not shown');
  endfunction
  function message = no_module (nout)
    try
      if (nout == 0) boxlerp (1, 2); else B = boxlerp (1, 2); endif
      error ('boxlerp.m without a module returned');
    catch err
      assert (err.identifier, 'boxlerp:noModule');
      for word = {'boxlerp.oct.', 'INSTALL.txt', 'boxlerp_build', '$work/alone'}
        assert (! isempty (strfind (err.message, word{1})), 'the error does not name %s: %s', word{1}, err.message);
      endfor
      message = err.message;
    end_try_catch
  endfunction
  hint = 'This is the current folder';
  cd ('$work');
  addpath ('$work/alone');
  shows_help ();
  for nout = 0:1
    assert (isempty (strfind (no_module (nout), hint)), 'the current-folder hint, off the current folder');
  endfor
  rmpath ('$work/alone');
  cd ('$work/alone');
  assert (! isempty (strfind (no_module (1), hint)), 'no current-folder hint in the current folder');
  cd ('$work');
  addpath ('$work/beside');
  assert (which ('boxlerp'), '$work/beside/$(basename "$module")');
  assert (boxlerp ([1 2; 3 4], 2, 3), [1 1.5 2; 3 3.5 4]);
  shows_help ();"
echo "help file: MATLAB and Octave read it; the module beside it takes precedence"
