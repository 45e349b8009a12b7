#!/usr/bin/env bash
# make_package.sh ROOT DESCRIPTION OUT.tar.gz SELFTEST.m
#
# Assembles the Octave package from the source tree at ROOT: DESCRIPTION
# (already filled in), INDEX, COPYING (the tree's LICENSE), src/Makefile with
# the module's recipe (module.mk) and the platforms' table (platforms.mk)
# beside it, the sources that recipe lists and the headers they read, in
# their tree layout, the adapter with the awk program that makes its doc
# string, the ledger of the core's allocations, the help file and the
# self-test (made by the build; pkg puts inst/ on the path). The archive is
# byte for byte the same for the same sources (sorted names, fixed times and
# owners).
set -euo pipefail
root=$1
description=$2
out=$3
selftest=$4
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
pkg=$stage/boxlerp
mkdir -p "$pkg/src/help"
cp "$description" "$pkg/DESCRIPTION"
cp "$root/targets/octave/package/INDEX" "$pkg/"
cp "$root/LICENSE" "$pkg/COPYING"
cp "$root/targets/octave/package/Makefile" "$pkg/src/Makefile"
cp "$root/module.mk" "$root/platforms.mk" "$pkg/src/"
cp "$root/targets/help/boxlerp.m" "$pkg/src/help/boxlerp.m"
mkdir -p "$pkg/inst"
cp "$selftest" "$pkg/inst/boxlerp_selftest.m"
for dir in $(bash "$root/scripts/module-recipe" HEADER_FOLDERS "$root"); do
  mkdir -p "$pkg/src/$dir"
  cp "$root/$dir"/*.h "$pkg/src/$dir/"
done
sources=$(bash "$root/scripts/module-recipe" MODULE_SOURCES "$root")
for f in $sources targets/octave/adapter/octave_function.cpp targets/ledger/host_ledger.cpp \
         targets/octave/adapter/help_string.awk; do
  cp "$root/$f" "$pkg/src/$f"
done
tar -C "$stage" --sort=name --mtime=@0 --owner=0 --group=0 --numeric-owner -cf - boxlerp |
  gzip -n -9 > "$out.tmp"
mv "$out.tmp" "$out"
