# Reads the module's recipe (module.mk at the top of the tree: its sources
# and flags) and the platforms' table beside it (platforms.mk) into
# BOXLERP_<NAME> variables: each `NAME += words` line appends its words to
# BOXLERP_<NAME>, source paths made absolute. Any other line is an error,
# so the files stay readable by make and boxlerp_build.m alike. Editing
# either reconfigures the build. BOXLERP_PLATFORM_ROWS lists the table's
# rows in its order (cmake/Platforms.cmake reads them).
set(BOXLERP_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
set(BOXLERP_MODULE_RECIPE ${BOXLERP_ROOT}/module.mk)
set(BOXLERP_PLATFORM_TABLE ${BOXLERP_ROOT}/platforms.mk)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${BOXLERP_MODULE_RECIPE} ${BOXLERP_PLATFORM_TABLE})

set(_boxlerp_recipe_lines)
foreach(_file ${BOXLERP_MODULE_RECIPE} ${BOXLERP_PLATFORM_TABLE})
  # (Only the lines that are no comment: a comment may hold a ";".)
  file(STRINGS ${_file} _lines REGEX "^[ \t]*[^# \t]")
  list(APPEND _boxlerp_recipe_lines ${_lines})
endforeach()
set(_boxlerp_recipe_names)
set(BOXLERP_PLATFORM_ROWS)
foreach(_line IN LISTS _boxlerp_recipe_lines)
  if(_line MATCHES "^[ \t]*(#.*)?$")
    continue()
  endif()
  if(NOT _line MATCHES "^([A-Z0-9_]+) \\+= ([^#]*[^# \t])[ \t]*$")
    message(FATAL_ERROR "module.mk or platforms.mk: not a `NAME += words` line: ${_line}")
  endif()
  set(_name BOXLERP_${CMAKE_MATCH_1})
  separate_arguments(_words UNIX_COMMAND "${CMAKE_MATCH_2}")
  if(_name MATCHES "^BOXLERP_PLATFORM_" AND NOT _name STREQUAL "BOXLERP_PLATFORM_COLUMNS")
    list(APPEND BOXLERP_PLATFORM_ROWS ${_name})
  endif()
  if(NOT _name IN_LIST _boxlerp_recipe_names)
    list(APPEND _boxlerp_recipe_names ${_name})
    set(${_name})
  endif()
  if(_name MATCHES "_SOURCES$")
    list(TRANSFORM _words PREPEND ${BOXLERP_ROOT}/)
  endif()
  list(APPEND ${_name} ${_words})
endforeach()
unset(_boxlerp_recipe_lines)
unset(_boxlerp_recipe_names)
