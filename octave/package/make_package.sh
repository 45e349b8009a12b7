#!/usr/bin/env bash
# make_package.sh ROOT DESCRIPTION OUT.tar.gz
#
# Assembles the Octave package from the source tree at ROOT: DESCRIPTION
# (already filled in), INDEX, COPYING (the tree's LICENSE), src/Makefile, the module's sources in
# their tree layout and the help file. The archive is byte for byte the same
# for the same sources (sorted names, fixed times and owners).
set -euo pipefail
root=$1
description=$2
out=$3
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
pkg=$stage/boxlerp
mkdir -p "$pkg/src/help"
cp "$description" "$pkg/DESCRIPTION"
cp "$root/octave/package/INDEX" "$pkg/"
cp "$root/LICENSE" "$pkg/COPYING"
cp "$root/octave/package/Makefile" "$pkg/src/Makefile"
cp "$root/octave/boxlerp.m" "$pkg/src/help/boxlerp.m"
for dir in core gateway hostapi octave/adapter; do
  mkdir -p "$pkg/src/$dir"
  cp "$root/$dir"/*.h "$pkg/src/$dir/"
  cp "$root/$dir"/*.cpp "$pkg/src/$dir/" 2>/dev/null || true
done
tar -C "$stage" --sort=name --mtime=@0 --owner=0 --group=0 --numeric-owner -cf - boxlerp |
  gzip -n -9 > "$out.tmp"
mv "$out.tmp" "$out"
