# 64-bit Arm Linux programs (the runner of the Apple-silicon Mac build):
# clang 14 for aarch64 Linux with Debian's Arm cross C and C++ libraries
# (libc6-dev-arm64-cross, libstdc++-12-dev-arm64-cross) and binutils' Arm
# linker. Debian's aarch64 cross g++ cannot be installed beside g++-multilib,
# which the 32-bit Mac runner needs. Linked statically, so qemu-aarch64 runs
# it on this machine with no Arm root directory.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_ASM_COMPILER clang-14)
set(CMAKE_C_COMPILER_TARGET aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER_TARGET aarch64-linux-gnu)
set(CMAKE_ASM_COMPILER_TARGET aarch64-linux-gnu)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
