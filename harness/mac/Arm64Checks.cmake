# What only the Apple-silicon build has: the runner's qemu launcher; the
# checks of what arm64 macOS asks of a bundle (a code signature over its
# pages, unwind information) and of what the architecture makes easy to get
# wrong (fused multiply-adds, the platform register); the loader's refusals
# and unwinder.
configure_file(${BOXLERP_ROOT}/harness/mac/boxlerp-run.in ${CMAKE_BINARY_DIR}/boxlerp-run
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
  @ONLY)

add_test(NAME module.maca64.signature_arithmetic
  COMMAND bash ${tests}/cross/check_macho_arm64.sh ${module})

# A fixture for the loader: the same objects linked with chained fixups,
# which lld 19 writes when asked (and ld64 by default from macOS 12 on).
# The loader must refuse it by name rather than run it half bound.
set(chained ${CMAKE_CURRENT_BINARY_DIR}/boxlerp-chained.mexmaca64)
add_custom_command(OUTPUT ${chained}
  COMMAND ld64.lld-19 -arch arm64 -platform_version macos 11.0 11.0 -fixup_chains -bundle -o ${chained}
          $<TARGET_OBJECTS:${objects}> ${stubs}/libmx.tbd ${stubs}/libmex.tbd
          -needed_library ${stubs}/libmat.tbd ${stubs}/libSystem.tbd -undefined error -exported_symbol _mexFunction
  DEPENDS ${target} VERBATIM COMMAND_EXPAND_LISTS)
add_custom_target(boxlerp_maca64_chained ALL DEPENDS ${chained})
add_test(NAME loader.maca64.chained_fixups
  COMMAND bash ${tests}/cross/expect_load_refused.sh ${runner} ${chained} "chained fixups")
# arm64e (CPU subtype 2) signs its pointers, which classic binds cannot
# express.
add_test(NAME loader.maca64.arm64e
  COMMAND bash ${tests}/cross/expect_load_refused.sh ${runner} ${module} "arm64e" 8 "\\x02")

# The arm64 steps of the runner's unwinder on hand-made stacks.
add_test(NAME loader.maca64.arm64_steps
  COMMAND qemu-aarch64 ${CMAKE_BINARY_DIR}/boxlerp-unwind-test-aarch64)

# The case suite in every host mode, with the cases of 64-bit sizes that
# only a build of the 64-bit-size interface can be given.
set_tests_properties(cases.maca64.ceiling PROPERTIES
  ENVIRONMENT "CASE_MODES=plain dirty-bool unwind float-env dirty-bool+unwind+float-env;CASE_SETS=sizes64")
# The cases too large for the 32-bit runners (about 10 s under qemu).
add_test(NAME cases.maca64.large
  COMMAND bash ${tests}/cases/check_large_cases.sh ${runner})
# The float-env mode catches a module that does not hand FPCR back, and
# qemu honours FPCR (a module that never sets it computes other bits),
# shown on patched copies.
add_test(NAME hostmodes.maca64.float_env
  COMMAND bash ${tests}/cross/check_arm64_float_env.sh ${runner} ${module})
# Errors the host raises inside an allocation. Not yet in float-env: the
# core asks for its tables under the module's FP state, so a refusal there
# leaves that state to the host.
add_test(NAME hostmodes.maca64.host_refusals
  COMMAND bash ${tests}/cross/check_host_refusals.sh ${runner} unwind float-env dirty-bool+unwind+float-env)
