# Native clang 14 with AddressSanitizer and UndefinedBehaviorSanitizer in
# every object: the module, the test host, the runner and the tests. Any
# report aborts the process (no recovery), so a test cannot pass over one.
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)

set(_sanitize "-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer")
set(CMAKE_C_FLAGS_INIT "${_sanitize}")
set(CMAKE_CXX_FLAGS_INIT "${_sanitize}")
# Executables carry the sanitizer runtimes; a module loaded into such an
# executable binds to them, so it is linked with the same flags (clang links
# no runtime into a shared object).
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_sanitize}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_sanitize}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_sanitize}")
