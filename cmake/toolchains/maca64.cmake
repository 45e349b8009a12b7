# Apple-silicon Mac: arm64, macOS 11 (the first release for the architecture),
# linked by ld64.lld 19 against text stubs (.tbd). For this target and
# release the linker writes classic rebase and bind opcodes, not chained
# fixups, and signs its output ad hoc, as arm64 macOS requires of any code.
# lld 19, not 14, as for x86_64: lld 14 leaves the __eh_frame offset of a
# DWARF-mode compact encoding at 0.
set(CMAKE_SYSTEM_PROCESSOR arm64)
set(BOXLERP_MAC_TRIPLE arm64-apple-macos11)
set(CMAKE_LINKER ld64.lld-19 CACHE FILEPATH "")
set(BOXLERP_MAC_LINK_FLAGS "-arch arm64 -platform_version macos 11.0 11.0")
# Without asking, clang leaves no unwind entries for code built without
# exceptions; the host unwinds through the module when it reports an error.
set(BOXLERP_MAC_EXTRA_FLAGS "-funwind-tables")
include(${CMAKE_CURRENT_LIST_DIR}/mac-common.cmake)
