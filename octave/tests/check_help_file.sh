#!/usr/bin/env bash
# check_help_file.sh OCTAVE HELP_FILE
# The help file ships with every build, so MATLAB must read it as well as
# Octave: MATLAB takes only '%' comments as help (Octave takes '%' and '#'),
# and looks for its one-line summary, the H1 line, first. Octave must show
# the call forms from it.
set -euo pipefail
octave=$1
help_file=$2
bad=$(grep -vn '^%' "$help_file" || true)
[ -z "$bad" ] || { echo "lines MATLAB would not read as help:"; echo "$bad"; exit 1; }
head -n 1 "$help_file" | grep -q '^%BOXLERP  [A-Z]' || { echo "no H1 line '%BOXLERP  Summary'"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$help_file" "$work/boxlerp.m"
"$octave" --no-gui --no-window-system --norc --no-history --quiet --eval "
  addpath ('$work');
  text = evalc ('help boxlerp');
  assert (! isempty (strfind (text, 'B = boxlerp(A, scale)')), 'call form not shown');
  assert (! isempty (strfind (text, 'B = boxlerp(A, rows, cols)')), 'call form not shown');"
echo "help file: MATLAB and Octave read it"
