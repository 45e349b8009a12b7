# The module's recipe: every source compiled into a boxlerp module and the
# flags every build compiles it with, written once. Everything that builds a
# module takes it from here:
#   - every CMake build, through cmake/ModuleRecipe.cmake (the Linux, Windows,
#     Mac and Octave modules, and the tests, fuzzers and benchmark that
#     compile the same sources);
#   - the Octave package, whose Makefile includes this file (it ships in the
#     package beside the Makefile);
#   - boxlerp_build.m, which reads it when a user runs it.
# tests/recipe/check_module_recipe.sh (ctest recipe.module) checks that
# every source of core/ and gateway/ is listed here once, and that no other
# recipe names a module source or a module flag itself.
#
# Adding a source file to the module: add one MODULE_SOURCES line below.
# That is the only edit; every build picks it up at its next configure (or
# run of boxlerp_build). A source that only tests read goes under
# RECORD_TABLE_SOURCES instead (or, if it is not part of core/ or gateway/,
# in its test's own CMakeLists.txt).
#
# Format, kept simple enough for make, CMake and MATLAB to read alike: one
# `NAME += words` per line, `#` comments, blank lines; paths are relative to
# the top of the source tree.

# Compiled into every module.
MODULE_SOURCES += core/taps.cpp
MODULE_SOURCES += core/cpu_features.cpp
MODULE_SOURCES += core/schedule.cpp
MODULE_SOURCES += core/kernel_choice.cpp
MODULE_SOURCES += core/strip_sizes.cpp
MODULE_SOURCES += core/kernel_scalar.cpp
MODULE_SOURCES += core/kernel_sse2.cpp
MODULE_SOURCES += core/kernel_avx.cpp
MODULE_SOURCES += core/kernel_avx512.cpp
MODULE_SOURCES += core/kernel_neon.cpp
MODULE_SOURCES += gateway/mex_function.cpp

# mexVersion, added to a module only for the hosts that ask for it (the
# 32-bit Intel Mac).
MODULE_VERSION_SOURCES += gateway/mex_version.cpp

# Never in a module: the tables as records, which only the straightforward
# reference passes read (tests and benchmark); the kernels take the compact
# form.
RECORD_TABLE_SOURCES += core/interp_tables.cpp

# The folders whose headers the module's sources (and the Octave adapter
# and the ledger it shares with the Python extension) read: the Octave
# package and the source archive carry them, in the tree's layout.
HEADER_FOLDERS += core gateway hostapi targets/octave/adapter targets/ledger

# The language: C++17 (CMake's CMAKE_CXX_STANDARD says the same, which the
# check above compares).
STANDARD_OPTIONS += -std=c++17

# Every double operation rounded on its own, in every target of every build
# (test host and runners too): no fused multiply-add, never fast-math.
ARITHMETIC_OPTIONS += -ffp-contract=off -fno-fast-math
# 32-bit x86 does its double arithmetic in SSE2, never on the x87 unit, whose
# wider registers would round differently. (MSVC's 32-bit default,
# /arch:SSE2, does the same.)
X86_32_ARITHMETIC_OPTIONS += -msse2 -mfpmath=sse
# No exceptions, no RTTI, no thread-safe-static guards, nothing visible but
# the entry points: the module depends on nothing but the host and the C
# runtime.
MODULE_COMPILE_OPTIONS += -fno-exceptions -fno-rtti -fno-threadsafe-statics -fvisibility=hidden
# Where the host's error exit unwinds through the module's frames (Octave's
# mexErrMsgTxt): they keep their unwind tables, though the module throws
# nothing. (The Mac toolchains ask for theirs.)
UNWIND_OPTIONS += -fasynchronous-unwind-tables
# Linking with the GNU toolchain (ELF and PE): libgcc linked in, and no start
# files, so loading or unloading the module runs none of its code.
MODULE_LINK_OPTIONS += -static-libgcc -nostartfiles
# The native Octave function (boxlerp.oct): its adapter and the call's
# ledger alone are compiled with exceptions, so that Octave's error exit
# releases what the adapter made for the call and a refused allocation
# unwinds to the ledger; the module is linked against the process's own
# unwinder and C++ runtime (Octave's exceptions pass through its frames),
# still without start files.
OCTAVE_FUNCTION_ADAPTER_OPTIONS += -fexceptions -frtti
OCTAVE_FUNCTION_LINK_OPTIONS += -nostartfiles
# The same arithmetic and module flags for MSVC (boxlerp_build.m in MATLAB on
# Windows): /fp:precise never contracts without /fp:contract; no exceptions,
# no RTTI.
MSVC_OPTIONS += /std:c++17 /fp:precise /EHs-c- /GR-
