# The desktop entry passes desktop-file-validate without an error, a warning
# or a hint.
#   cmake -DSOURCE_DIR=... -P check_desktop_entry.cmake

cmake_policy(VERSION 3.21)
find_program(VALIDATE desktop-file-validate)
if(NOT VALIDATE)
  message("SKIPPED: desktop-file-validate is not installed (Debian: desktop-file-utils)")
  return()
endif()
execute_process(COMMAND ${VALIDATE} ${SOURCE_DIR}/packaging/orvanel.desktop
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "" OR NOT err STREQUAL "")
  message(FATAL_ERROR "packaging/orvanel.desktop: exit ${rc}\n${out}${err}")
endif()
