# 64-bit Intel Mac: x86_64, macOS 10.9, linked by ld64.lld 19 against text
# stubs (.tbd). 10.9 is recent enough for the linker's x86_64 support and old
# enough that it writes classic rebase and bind opcodes, not chained fixups.
# lld 19, not 14: lld 14 can end the __unwind_info index before the last
# functions of the text (mexFunction among them), and copies __eh_frame
# without fixing up its addresses; lld 19 indexes every function, frameless
# and DWARF-mode ones included.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BOXLERP_MAC_TRIPLE x86_64-apple-macosx10.9)
set(CMAKE_LINKER ld64.lld-19 CACHE FILEPATH "")
set(BOXLERP_MAC_LINK_FLAGS "-arch x86_64 -platform_version macos 10.9 10.9")
set(BOXLERP_MAC_EXTRA_FLAGS "-funwind-tables -fasynchronous-unwind-tables")
include(${CMAKE_CURRENT_LIST_DIR}/mac-common.cmake)
