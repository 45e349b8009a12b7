# 32-bit Intel Mac: i386, Mac OS X 10.6, linked by lld 13's darwinold
# linker, the only one here that writes i386 Mach-O. It reads no text stubs,
# so the host libraries are i386 stub dylibs built from them. Double
# arithmetic in SSE2.
#
# Every function carries DWARF unwind information (__eh_frame), so that a
# host which ends a call by unwinding can step through the module's frames.
# darwinold crashes on the compact unwind entries clang writes beside it
# (__LD,__compact_unwind) and never writes __unwind_info itself, so
# targets/mac/CMakeLists.txt removes them from each object: the platform's
# unwinder then finds every function through __eh_frame.
set(CMAKE_SYSTEM_PROCESSOR i386)
set(BOXLERP_MAC_TRIPLE i386-apple-macosx10.6)
set(CMAKE_LINKER ld64.lld.darwinold-13 CACHE FILEPATH "")
set(BOXLERP_MAC_LINK_FLAGS "-arch i386 -macosx_version_min 10.6 -sdk_version 10.6")
# Double arithmetic in SSE2: the arithmetic options this preset's row of
# platforms.mk adds (the preset is this file's name).
include(${CMAKE_CURRENT_LIST_DIR}/../Platforms.cmake)
get_filename_component(_boxlerp_preset ${CMAKE_CURRENT_LIST_FILE} NAME_WE)
boxlerp_platform_arithmetic(_boxlerp_arithmetic ${_boxlerp_preset})
set(BOXLERP_MAC_EXTRA_FLAGS "${_boxlerp_arithmetic} -funwind-tables -fasynchronous-unwind-tables")
include(${CMAKE_CURRENT_LIST_DIR}/mac-common.cmake)
