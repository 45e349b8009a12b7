# The module's messages, read from the one list in gateway/messages.h, and
# the C++ initializer lists made from it for what must know them all (the
# fuzz target, the self-test generator): no list of messages is written by
# hand anywhere else.
set(BOXLERP_MESSAGES_FILE ${CMAKE_CURRENT_LIST_DIR}/../gateway/messages.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${BOXLERP_MESSAGES_FILE})

# boxlerp_write_message_names(<file> RAISED <who>...): the names of the
# list's messages that one of <who> (gateway, wide, octave) raises, one
# `NAME,` a line in list order, for an array of texts.
function(boxlerp_write_message_names file)
  cmake_parse_arguments(A "" "" "RAISED" ${ARGN})
  file(STRINGS ${BOXLERP_MESSAGES_FILE} lines REGEX "^(///|#define MSG_)")
  set(raised)
  set(text "// Made from gateway/messages.h by cmake/Messages.cmake (${A_RAISED}).\n")
  foreach(line IN LISTS lines)
    if(line MATCHES "^/// ([a-z]+) \\| ")
      set(raised ${CMAKE_MATCH_1})
    elseif(line MATCHES "^#define (MSG_[A-Z_]+) \"")
      if(NOT raised)
        message(FATAL_ERROR "gateway/messages.h: no /// line above ${CMAKE_MATCH_1}")
      endif()
      if(raised IN_LIST A_RAISED)
        string(APPEND text "${CMAKE_MATCH_1},\n")
      endif()
      set(raised)
    endif()
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
endfunction()
