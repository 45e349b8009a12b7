# 32-bit x86 Linux programs (the runner of the 32-bit Mac build), built by
# the native g++ with -m32; double arithmetic in SSE2 like the module's.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
# Double arithmetic in SSE2, as in the module it runs: the arithmetic
# options of the maci row of platforms.mk.
include(${CMAKE_CURRENT_LIST_DIR}/../Platforms.cmake)
boxlerp_platform_arithmetic(_boxlerp_arithmetic maci)
set(CMAKE_C_FLAGS_INIT "-m32 ${_boxlerp_arithmetic}")
set(CMAKE_CXX_FLAGS_INIT "-m32 ${_boxlerp_arithmetic}")
set(CMAKE_ASM_FLAGS_INIT "-m32")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
