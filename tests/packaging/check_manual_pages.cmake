# Every manual page of the build renders without a single warning from man
# or groff.
#   cmake -DBUILD_DIR=... -P check_manual_pages.cmake

cmake_policy(VERSION 3.21)
find_program(MAN man)
find_program(GROFF groff)
if(NOT MAN OR NOT GROFF)
  message("SKIPPED: man or groff is not installed (Debian: man-db, groff-base)")
  return()
endif()

file(GLOB pages ${BUILD_DIR}/man/*.1)
list(LENGTH pages count)
if(count LESS 2)
  message(FATAL_ERROR "expected the manual pages in ${BUILD_DIR}/man, found: ${pages}")
endif()
# Each page is read twice: as Debian's package checker reads it (man with its
# warnings), and by groff with every warning it has.
foreach(page ${pages})
  foreach(reader "man" "groff")
    if(reader STREQUAL "man")
      set(command ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANROFFSEQ= MANWIDTH=80
                  ${MAN} --warnings -E UTF-8 -l -Tutf8 -Z ${page})
    else()
      set(command ${GROFF} -man -k -ww -z ${page})
    endif()
    execute_process(COMMAND ${command} RESULT_VARIABLE rc OUTPUT_VARIABLE rendered ERROR_VARIABLE warnings)
    if(NOT rc EQUAL 0 OR NOT warnings STREQUAL "" OR (reader STREQUAL "man" AND rendered STREQUAL ""))
      message(SEND_ERROR "${reader} ${page}: exit ${rc}\n${warnings}")
    endif()
  endforeach()
endforeach()
