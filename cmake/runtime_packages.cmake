# vorel_package_of(SONAME OUT): the Debian package that holds the shared
# library SONAME on this machine (the program loads such libraries itself, so
# the package's shared-library scan cannot find them); empty, with a warning,
# when no package holds it.
function(vorel_package_of soname out)
  find_program(VOREL_DPKG_QUERY dpkg-query)
  if(NOT VOREL_DPKG_QUERY)
    message(STATUS "dpkg-query not found: the Debian package will not list ${soname}")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND ${VOREL_DPKG_QUERY} -S "*/${soname}"
                  OUTPUT_VARIABLE found RESULT_VARIABLE status ERROR_QUIET)
  # "package:arch: /path" lines; the first package is the one.
  string(REGEX MATCH "^([^:,\n]+)" package "${found}")
  if(NOT status EQUAL 0 OR package STREQUAL "")
    message(WARNING "No Debian package holds ${soname}: the Debian package will not list it")
    set(package "")
  endif()
  set(${out} "${package}" PARENT_SCOPE)
endfunction()
