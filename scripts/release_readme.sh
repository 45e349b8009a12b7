#!/usr/bin/env bash
# release_readme.sh VERSION
# Prints the README at the top of the release folder boxlerp-VERSION: what
# boxlerp is, what each file there is for, the first commands in Octave and
# in MATLAB, and where the manual and the rest of the project are. Its
# links name only what the folder holds (the dist step checks them).
set -euo pipefail
version=$1
cat <<README
# boxlerp $version

Image resizing for MATLAB, GNU Octave and Python (NumPy), reproducible to the last bit.
\`B = boxlerp(A, scale)\` or \`B = boxlerp(A, rows, cols)\` resizes a 2-D or
3-D double array plane by plane: linear interpolation where a dimension
grows, box-filter area averaging where it shrinks. Every module gives the
same bits for the same call, on every system.

## What is in this folder

| file | what it is |
| --- | --- |
| [INSTALL.txt](INSTALL.txt) | how to install it, step by step, for Octave and for MATLAB |
| [boxlerp-$version.tar.gz](boxlerp-$version.tar.gz) | the GNU Octave package |
| [matlab/](matlab/) | for MATLAB: one module per system, the help file \`boxlerp.m\`, the self-test \`boxlerp_selftest.m\` |
| [python/](python/) | for Python: a wheel for Linux x86-64 (CPython 3.11) and the source distribution for every other system |
| [boxlerp-$version-src.zip](boxlerp-$version-src.zip) | the sources, to build a module yourself, and the manual |
| [LICENSE](LICENSE) | the licence (BSD 3-Clause) |

## First steps

GNU Octave, in this folder (Debian and Ubuntu need \`liboctave-dev\`):

\`\`\`matlab
pkg install boxlerp-$version.tar.gz
pkg load boxlerp
boxlerp_selftest      % ends with: boxlerp selftest: N passed, 0 failed
help boxlerp
\`\`\`

MATLAB: put the folder \`matlab\` on the path (\`mexext\` names your module):

\`\`\`matlab
addpath('/path/to/boxlerp-$version/matlab')
boxlerp_selftest
help boxlerp
\`\`\`

Python (Debian 12, with `python3-venv` and `python3-numpy` installed; other
systems: INSTALL.txt, section 6):

\`\`\`sh
python3 -m venv --system-site-packages ~/boxlerp-env
~/boxlerp-env/bin/pip install --no-index python/boxlerp-*.whl
~/boxlerp-env/bin/python -m boxlerp.selftest
\`\`\`

If the self-test reports a failure, please paste its whole output into a
bug report.

## The manual, and the rest of the project

The manual (the calling forms, the size rules, what "to the last bit"
promises, the 0.001 threshold and every message) is \`README.md\` at the
top of \`boxlerp-$version-src.zip\`, with the platform notes and the design
in its folder \`docs\`: unzip it anywhere to read them. The project's
tests, its demo (\`scripts/demo\`, \`examples/\`), its benchmarks and its
CMake builds are not in this release: they are in the project's source
repository.
README
