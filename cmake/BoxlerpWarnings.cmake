# Warnings for every target of every build: -Wall -Wextra, and errors in CI
# (CI=true), so that a new warning stops the change that brings it rather
# than piling up unread.
if("$ENV{CI}" STREQUAL "true")
  set(boxlerp_werror_default ON)
else()
  set(boxlerp_werror_default OFF)
endif()
option(BOXLERP_WERROR "Treat compiler warnings as errors (ON by default when CI=true)"
       ${boxlerp_werror_default})
add_compile_options(-Wall -Wextra)
if(BOXLERP_WERROR)
  add_compile_options(-Werror)
endif()
