# cmake -DLIBRARY=<name> -DSOURCES=<a|b|...> -DALLOWED=<header|header|...> [-DSTAMP=<file>]
#        [-DEXPECT=<fault|fault|...>] -P CheckIncludes.cmake
# Fails when a source of LIBRARY includes a quoted header that is not in ALLOWED (the library's own
# headers, those of the libraries it builds on, the platform headers it may use). Angle-bracket
# includes are left to the compiler: a library only has Qt modules, the engine or the SDK on its
# include path when it links them. With EXPECT the check must find exactly those faults (its own test).
cmake_policy(VERSION 3.18)
string(REPLACE "|" ";" sources "${SOURCES}")
string(REPLACE "|" ";" allowed "${ALLOWED}")
set(faults)
foreach(src ${sources})
  file(STRINGS ${src} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    get_filename_component(header_name ${header} NAME)
    if(NOT header STREQUAL header_name OR NOT header_name IN_LIST allowed)
      get_filename_component(src_name ${src} NAME)
      list(APPEND faults "${src_name} includes \"${header}\"")
    endif()
  endforeach()
endforeach()

if(DEFINED EXPECT)
  string(REPLACE "|" ";" expected "${EXPECT}")
  if(NOT faults STREQUAL expected)
    message(FATAL_ERROR "${LIBRARY}: found\n  ${faults}\nexpected\n  ${expected}")
  endif()
  message(STATUS "${LIBRARY}: found as expected: ${faults}")
  return()
endif()
if(faults)
  string(REPLACE ";" "\n  " text "${faults}")
  message(FATAL_ERROR "${LIBRARY} may not include these headers (docs/architecture.md):\n  ${text}\n"
                      "It may include: ${ALLOWED}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
