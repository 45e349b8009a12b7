#!/usr/bin/env bash
# install_note.sh VERSION MODULE_FILE...
# Prints the release's INSTALL.txt: the contents of the zip's folder
# boxlerp-VERSION (the Octave package boxlerp-VERSION.tar.gz, the source
# archive boxlerp-VERSION-src.zip, in matlab/ the modules given, the help
# file and the self-test, and in python/ the Python package's source
# distribution and the wheel PYTHON_WHEEL names), and how to install each.
set -euo pipefail
version=$1
shift
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The system a module file is for, as platforms.mk says it.
platform() {
  "$here/platforms" file="$1" system
}
# The 64-bit Mac modules, which a browser's download quarantines.
quarantined=($("$here/platforms" release=matlab folder=mac cpu file | awk '$1 != "i386" { print $2 }'))
cat <<NOTE
boxlerp $version

This zip holds one folder, boxlerp-$version, with:
NOTE
contents() { printf '  %-28s %s\n' "$1" "$2"; }
contents "boxlerp-$version.tar.gz" "the GNU Octave package (3)"
contents "boxlerp-$version-src.zip" "the sources, to build a module yourself (5)"
contents "README.md" "what this is, first steps, where the manual is"
contents "INSTALL.txt, LICENSE" "this note and the licence"
contents "matlab/" "for MATLAB (1, 2):"
contents "matlab/boxlerp.mex*" "the modules, one per system"
contents "matlab/boxlerp.m" "their help text (help boxlerp)"
contents "matlab/boxlerp_selftest.m" "the self-test"
contents "python/" "for Python (6):"
contents "python/boxlerp-$version.tar.gz" "the source distribution"
contents "python/${PYTHON_WHEEL:?}" "the wheel for Linux x86-64"
cat <<NOTE

1. MATLAB: which file is yours

Type mexext at the MATLAB prompt. It answers with the ending of the file
you need, in the folder matlab:

  mexext     file                  for
NOTE
for f in "$@"; do
  printf '  %-10s %-21s %s\n' "${f##*.}" "$f" "$(platform "$f")"
done
cat <<NOTE

MATLAB on any other system builds its own: see 5.

2. MATLAB: where to put it

Put the folder matlab on the MATLAB path (not the folder above it):

  addpath('/path/to/boxlerp-$version/matlab')   % savepath keeps it

or copy your module, boxlerp.m (the help text: help boxlerp) and
boxlerp_selftest.m together into a folder of your own and put that on the
path. Nothing else is needed: the module uses only the libraries of the
MATLAB that loads it (libmx, libmex) and the system's C library. Then:

  B = boxlerp(A, scale)        both dimensions times scale
  B = boxlerp(A, rows, cols)   rows x cols
  help boxlerp                 the manual

If boxlerp answers "no module for this host", the folder of boxlerp.m
holds no boxlerp.<mexext> for this MATLAB: see 1.

Run the self-test once, to check the module on your MATLAB:

  boxlerp_selftest

It takes less than a second and ends with "boxlerp selftest: N passed,
0 failed". If anything fails, please paste its whole output into a bug
report: it names the failing cases, your mexext, version and computer.

Every module gives the same bits for the same call. In the scale form the
Windows modules round sizes to the nearest whole number, all others round
up: 5 rows x 0.25 gives 1 row on Windows and 2 elsewhere.

3. GNU Octave: the package

In Octave, in the folder boxlerp-$version (the one that holds this note):

  pkg install boxlerp-$version.tar.gz
  pkg load boxlerp                   (once per session, or in ~/.octaverc)
  B = boxlerp(rand(4), 2)
  help boxlerp
  boxlerp_selftest                   (the self-test, see 2)

The package needs nothing from the folder matlab: leave it off Octave's
path, and do not work inside it (its boxlerp.m would answer "no module
for this host" in place of the package).

pkg install compiles the module from the sources inside, with the flags
that keep the results bit for bit the same as every other build. It needs
Octave's development files and a C++17 compiler (Debian and Ubuntu:
apt install liboctave-dev), and Octave 7.3.0 or later, the oldest it is
built and tested with. In Octave the scale form rounds sizes up.
pkg uninstall boxlerp removes it again.

4. macOS: a downloaded module is quarantined

macOS refuses to load a file downloaded with a browser until its
quarantine attribute is cleared. In a Terminal, in the folder of the file:

  xattr -d com.apple.quarantine ${quarantined[0]}     (or ${quarantined[*]:1})

5. Building from source, on any other system

boxlerp-$version-src.zip holds the sources, boxlerp_build.m at its top.
With a C++17 compiler that MATLAB's mex is set up for (mex -setup C++;
GCC 7, clang 5 or Visual Studio 2017 15.3 and later), or GNU Octave with
its development files, unzip it into a folder of its own and build there:

  unzip('boxlerp-$version-src.zip', 'boxlerp-src')
  cd boxlerp-src
  boxlerp_build
  addpath(fullfile(pwd, 'build', 'mex'))

It builds build/mex/boxlerp.<mexext> (boxlerp.oct in Octave) with the
flags that keep the results bit for bit the same as every other build,
puts boxlerp.m and boxlerp_selftest.m beside it and says which compiler it
used: run boxlerp_selftest there too.

6. Python

The folder python holds the package for Python and NumPy: the same core,
the same bits as the modules for the same matrix (axis 0 = rows). On
Debian 12 (CPython 3.11, NumPy 1.24), in a virtual environment that sees
Debian's NumPy:

  apt-get install python3-venv python3-numpy
  python3 -m venv --system-site-packages ~/boxlerp-env
  ~/boxlerp-env/bin/pip install --no-index python/${PYTHON_WHEEL}
  ~/boxlerp-env/bin/python -m boxlerp.selftest

The wheel is for CPython 3.11 on Linux x86-64 with glibc 2.35 or later
and NumPy 1.23 to 1.26. Anywhere else, build from the source
distribution, given a C++17 compiler, NumPy 1.23 or a later 1.x with its
headers, meson-python and ninja (Debian: python3-dev python3-mesonpy
meson ninja-build patchelf g++):

  ~/boxlerp-env/bin/pip install --no-build-isolation python/boxlerp-$version.tar.gz

In Python: B = boxlerp.boxlerp(A, scale) or boxlerp.boxlerp(A, rows, cols);
help(boxlerp.boxlerp) is the manual; rule="nearest" gives the Windows
modules' sizes.

7. The manual

help boxlerp gives the calling forms, the size rules, the refusals and
two examples. The whole manual is README.md at the top of
boxlerp-$version-src.zip, with docs/ beside it: unzip it anywhere to read
it. The project's tests, demo and CMake builds are in its source
repository, not in this release.

8. Licence

See LICENSE.
NOTE
