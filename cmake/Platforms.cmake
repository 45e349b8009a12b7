# Each platform's facts, from the one table of them (platforms.mk, read with
# the module's recipe by ModuleRecipe.cmake), and what a recipe makes of
# them. Nothing of a platform is written by hand in a recipe: it finds its
# row and takes the facts from there.
include(${CMAKE_CURRENT_LIST_DIR}/ModuleRecipe.cmake)

# boxlerp_platform(<prefix> <column> <value>): the row whose <column> is
# <value> (the first, in the table's order), as <prefix>_<column> for every
# column (mexext, preset, folder, cpu, rule, sizes, ...). Fails when no row
# has it.
function(boxlerp_platform prefix key value)
  list(LENGTH BOXLERP_PLATFORM_COLUMNS n)
  math(EXPR last "${n} - 1")
  list(FIND BOXLERP_PLATFORM_COLUMNS ${key} at)
  if(at LESS 0)
    message(FATAL_ERROR "platforms.mk has no column ${key}")
  endif()
  foreach(row IN LISTS BOXLERP_PLATFORM_ROWS)
    list(GET ${row} ${at} v)
    if(v STREQUAL value)
      foreach(i RANGE ${last})
        list(GET BOXLERP_PLATFORM_COLUMNS ${i} column)
        if(i EQUAL last)
          list(SUBLIST ${row} ${i} -1 words)
          string(JOIN " " v ${words})
        else()
          list(GET ${row} ${i} v)
        endif()
        set(${prefix}_${column} "${v}" PARENT_SCOPE)
      endforeach()
      return()
    endif()
  endforeach()
  boxlerp_platform_column(presets preset)
  list(REMOVE_ITEM presets -)
  message(FATAL_ERROR "platforms.mk has no row whose ${key} is ${value} (presets: ${presets})")
endfunction()

# boxlerp_platform_column(<out> <column>): that column of every row, in the
# table's order.
function(boxlerp_platform_column out column)
  list(FIND BOXLERP_PLATFORM_COLUMNS ${column} at)
  set(values)
  foreach(row IN LISTS BOXLERP_PLATFORM_ROWS)
    list(GET ${row} ${at} v)
    list(APPEND values ${v})
  endforeach()
  set(${out} ${values} PARENT_SCOPE)
endfunction()

# boxlerp_platform_definitions(<target> <prefix>): the size rule and the
# size interface of the row read as <prefix>, as the gateway reads them.
function(boxlerp_platform_definitions target prefix)
  if(${prefix}_rule STREQUAL "nearest")
    target_compile_definitions(${target} PRIVATE BOXLERP_RULE_NEAREST)
  elseif(NOT ${prefix}_rule STREQUAL "ceiling")
    message(FATAL_ERROR "platforms.mk: rule of ${${prefix}_mexext} must be ceiling or nearest")
  endif()
  if(${prefix}_sizes STREQUAL "730")
    target_compile_definitions(${target} PRIVATE BOXLERP_HOST_SIZES_730)
  elseif(NOT ${prefix}_sizes STREQUAL "700")
    message(FATAL_ERROR "platforms.mk: sizes of ${${prefix}_mexext} must be 700 or 730")
  endif()
endfunction()

# boxlerp_platform_sources(<out> <prefix>): the module's sources for that
# row: mexVersion's beside the rest where it exports it.
function(boxlerp_platform_sources out prefix)
  set(sources ${BOXLERP_MODULE_SOURCES})
  if(${prefix}_mexversion STREQUAL "yes")
    list(APPEND sources ${BOXLERP_MODULE_VERSION_SOURCES})
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# boxlerp_platform_arithmetic(<out> <preset>): the arithmetic options that
# preset's row adds to ARITHMETIC_OPTIONS, as one string of flags (for a
# toolchain file's CMAKE_<LANG>_FLAGS_INIT).
function(boxlerp_platform_arithmetic out preset)
  boxlerp_platform(p preset ${preset})
  set(flags)
  if(p_arithmetic STREQUAL "x86_32")
    set(flags ${BOXLERP_X86_32_ARITHMETIC_OPTIONS})
  endif()
  string(JOIN " " flags ${flags})
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()
