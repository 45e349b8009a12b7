# Each platform's facts, written once: one row per mexext, read by every
# recipe that builds, packs or describes a module:
#   - every CMake build, through cmake/Platforms.cmake (the top
#     CMakeLists.txt's cross builds, the recipes of targets/, the toolchain
#     files' arithmetic, the self-test's size rule);
#   - boxlerp_build.m, which reads it when a user runs it, and the Octave
#     package's Makefile (it ships beside both, as module.mk does);
#   - scripts/dist, scripts/install_note.sh and scripts/test.d/60-dist.sh,
#     through scripts/platforms.
# tests/recipe/check_platforms.sh (ctest recipe.platforms) checks that the
# README's tables and the help file say what it says, and that no other
# recipe writes a fact of it: a mexext, a module's file name, a size rule,
# a size interface, mexVersion or the 32-bit arithmetic.
#
# Format: module.mk's (`NAME += words`, `#` comments), so make, CMake,
# MATLAB and awk read it alike. PLATFORM_COLUMNS names the columns; each
# PLATFORM_<MEXEXT> line is a row, one word per column (- for none), the
# last column taking the rest of the line. The columns:
#   mexext      what mexext answers on that host: the row's key
#   preset      the CMake preset that builds it (- : boxlerp_build.m only)
#   folder      its recipe and harness, targets/<folder> and harness/<folder>
#   cpu         i386, x86_64, arm64, or any (the host's own)
#   release     where the release carries it: matlab (the zip's matlab/),
#               package (the Octave package), - (nowhere)
#   rule        the scale form's size rule: ceiling or nearest
#   sizes       the host size interface the module reads A through: 700
#               (32-bit ints) or 730 (size_t; the plain names on Linux)
#   mexsizes    the same when boxlerp_build.m builds it with the MATLAB at
#               hand, always a current one, so 64-bit sizes wherever it is
#               64-bit (the shipped 64-bit Intel Mac module keeps the 700
#               forms for older hosts)
#   mexversion  yes: it exports mexVersion too (boxlerp_build.m leaves that
#               to MATLAB's own mex, see docs/platforms.md)
#   arithmetic  what it adds to module.mk's ARITHMETIC_OPTIONS: x86_32 (its
#               X86_32_ARITHMETIC_OPTIONS), host (those where the compiler
#               builds for 32-bit x86) or -
#   file        the module's file name
#   system      the system it is for, as the README and INSTALL.txt say it
# The rows of release matlab come in the order the README lists them.
# The other row is what boxlerp_build.m builds for a mexext with no row.

PLATFORM_COLUMNS +=   mexext     preset  folder   cpu     release  rule     sizes  mexsizes  mexversion  arithmetic  file               system
PLATFORM_MEXW64 +=    mexw64     win64   windows  x86_64  matlab   nearest  730    730       no          -           boxlerp.mexw64     Windows, 64-bit MATLAB
PLATFORM_MEXA64 +=    mexa64     host    linux    x86_64  matlab   ceiling  730    730       no          -           boxlerp.mexa64     Linux, 64-bit MATLAB (x86-64)
PLATFORM_MEXMACA64 += mexmaca64  maca64  mac      arm64   matlab   ceiling  730    730       no          -           boxlerp.mexmaca64  macOS on Apple silicon (arm64), macOS 11 or later
PLATFORM_MEXMACI64 += mexmaci64  maci64  mac      x86_64  matlab   ceiling  700    730       no          -           boxlerp.mexmaci64  macOS on Intel, 64-bit MATLAB, OS X 10.9 or later
PLATFORM_MEXMACI +=   mexmaci    maci    mac      i386    matlab   ceiling  700    700       yes         x86_32      boxlerp.mexmaci    Mac OS X on Intel, 32-bit MATLAB, 10.6 or later
PLATFORM_MEXW32 +=    mexw32     win32   windows  i386    matlab   nearest  700    700       no          x86_32      boxlerp.mexw32     Windows, 32-bit MATLAB
PLATFORM_MEX +=       mex        octave  octave   any     package  ceiling  700    700       no          host        boxlerp.oct        GNU Octave
PLATFORM_MEXGLX +=    mexglx     -       -        i386    -        ceiling  700    700       no          x86_32      boxlerp.mexglx     Linux, 32-bit MATLAB
PLATFORM_OTHER +=     other      -       -        any     -        ceiling  700    700       no          -           -                  any other MATLAB
