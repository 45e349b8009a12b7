# GNU Octave on Linux x86-64: a native build with the compilers Octave's own
# mkoctfile uses, so the module and the package built by `pkg install` come
# from the same compiler.
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
