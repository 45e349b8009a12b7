# 32-bit Windows, cross-built with MinGW-w64; all double arithmetic in SSE2.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(BOXLERP_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# Double arithmetic in SSE2: the arithmetic options this preset's row of
# platforms.mk adds (the preset is this file's name).
include(${CMAKE_CURRENT_LIST_DIR}/../Platforms.cmake)
get_filename_component(_boxlerp_preset ${CMAKE_CURRENT_LIST_FILE} NAME_WE)
boxlerp_platform_arithmetic(_boxlerp_arithmetic ${_boxlerp_preset})
set(CMAKE_C_FLAGS_INIT "${_boxlerp_arithmetic}")
set(CMAKE_CXX_FLAGS_INIT "${_boxlerp_arithmetic}")
