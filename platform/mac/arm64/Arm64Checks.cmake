# What only the Apple-silicon build has: the runner's qemu launcher, and the
# checks of what arm64 macOS asks of a bundle (a code signature over its
# pages, unwind information) and of what the architecture makes easy to get
# wrong (fused multiply-adds).
configure_file(${here}/arm64/boxlerp-run.in ${CMAKE_BINARY_DIR}/boxlerp-run
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
  @ONLY)
