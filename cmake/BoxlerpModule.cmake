# The module's sources and the flags every build of it shares, from the
# one recipe (module.mk): BOXLERP_MODULE_SOURCES, BOXLERP_MODULE_VERSION_SOURCES,
# BOXLERP_RECORD_TABLE_SOURCES (tests and bench only), BOXLERP_MODULE_COMPILE_OPTIONS,
# BOXLERP_MODULE_LINK_OPTIONS, BOXLERP_UNWIND_OPTIONS and the arithmetic options;
# and each platform's facts (platforms.mk, cmake/Platforms.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/Platforms.cmake)

# boxlerp_add_module(<target> PLATFORM <preset> [NEEDS <library target>...])
# boxlerp_add_module(<target> OUTPUT <file name> RULE ceiling|nearest
#                    [MEXVERSION] [SIZES_730] [NEEDS <library target>...])
# A Linux shared object that exports mexFunction (and mexVersion when asked).
# PLATFORM: the file name, size rule, size interface and mexVersion of that
# preset's row of platforms.mk, as every shipped module takes them; the
# second form is for the harness's and the tests' modules, which differ
# from a shipped one on purpose.
# SIZES_730: it reads sizes through the host's 64-bit-size operations (on
# Linux, their plain names, at the version the libmx it needs gives them). NEEDS: it names those libraries as needed and
# every host operation must resolve in them at link time; without, it takes
# the host operations from the process that loads it.
function(boxlerp_add_module target)
  cmake_parse_arguments(M "MEXVERSION;SIZES_730" "OUTPUT;RULE;PLATFORM" "NEEDS" ${ARGN})
  if(M_PLATFORM)
    boxlerp_platform(p preset ${M_PLATFORM})
    set(M_OUTPUT ${p_file})
    set(M_RULE ${p_rule})
    set(M_SIZES_730 OFF)
    if(p_sizes STREQUAL "730")
      set(M_SIZES_730 ON)
    endif()
    set(M_MEXVERSION OFF)
    if(p_mexversion STREQUAL "yes")
      set(M_MEXVERSION ON)
    endif()
  endif()
  set(sources ${BOXLERP_MODULE_SOURCES})
  set(exports mexFunction)
  if(M_MEXVERSION)
    list(APPEND sources ${BOXLERP_MODULE_VERSION_SOURCES})
    list(APPEND exports mexVersion)
  endif()
  add_library(${target} MODULE ${sources})
  target_include_directories(${target} PRIVATE ${BOXLERP_ROOT})
  target_compile_options(${target} PRIVATE ${BOXLERP_MODULE_COMPILE_OPTIONS})
  if(M_RULE STREQUAL "nearest")
    target_compile_definitions(${target} PRIVATE BOXLERP_RULE_NEAREST)
  elseif(NOT M_RULE STREQUAL "ceiling")
    message(FATAL_ERROR "RULE must be ceiling or nearest")
  endif()
  if(M_SIZES_730)
    target_compile_definitions(${target} PRIVATE BOXLERP_HOST_SIZES_730)
  endif()
  string(REPLACE ";" "; " export_list "${exports}")
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.exports)
  file(WRITE ${script} "{ global: ${export_list}; local: *; };\n")
  # Linked as C: the module needs nothing from libstdc++.
  set_target_properties(${target} PROPERTIES
    PREFIX "" SUFFIX "" OUTPUT_NAME ${M_OUTPUT}
    LINKER_LANGUAGE C
    LINK_DEPENDS ${script})
  target_link_options(${target} PRIVATE -Wl,--version-script=${script} ${BOXLERP_MODULE_LINK_OPTIONS}
    -Wl,--as-needed -Wl,--no-undefined-version)
  if(M_NEEDS)
    target_link_libraries(${target} PRIVATE ${M_NEEDS})
    # The host finds its own libraries: no search path of ours in the module.
    set_target_properties(${target} PROPERTIES SKIP_BUILD_RPATH ON)
    # (A sanitizer build leaves its runtime's symbols to the executable.)
    if(NOT BOXLERP_SANITIZE)
      target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
  endif()
  target_link_libraries(${target} PRIVATE m)
endfunction()
