# --help and --version of every program, answered without a display; the
# editor's one line when there is no display; the sample-game tool's
# refusals: a wrong argument, and a directory that is not empty, which keeps
# its files.
#   cmake -DVERSION=... -DEDITOR=... -DSAMPLE_GAME=... -DCLI=... -DBUILD_DIR=... -P check_program_options.cmake

cmake_policy(VERSION 3.21)
set(no_display ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM)

# expect(EXIT STDOUT_REGEX STDERR_REGEX COMMAND...): runs COMMAND and checks its
# exit code and both outputs ("" expects an empty output).
function(expect exit out_regex err_regex)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(bad "")
  if(NOT rc STREQUAL exit)
    string(APPEND bad " exit ${rc} (expected ${exit});")
  endif()
  foreach(stream out err)
    set(regex "${${stream}_regex}")
    if((regex STREQUAL "" AND NOT ${stream} STREQUAL "") OR (NOT regex STREQUAL "" AND NOT ${stream} MATCHES "${regex}"))
      string(APPEND bad " std${stream} '${${stream}}' (expected '${regex}');")
    endif()
  endforeach()
  if(bad)
    message(SEND_ERROR "${ARGN}:${bad}")
  endif()
endfunction()

string(REPLACE "." "\\." version "${VERSION}")
expect(0 "^orvanel ${version}\n$" "" ${no_display} ${EDITOR} --version)
expect(0 "^Usage: orvanel \\[OPTION\\] \\[GAME-DIRECTORY\\]\n.*orvanel\\(1\\)" "" ${no_display} ${EDITOR} --help)
expect(0 "^Usage: orvanel " "" ${no_display} ${EDITOR} -h)
expect(0 "^orvanel-sample-game ${version}\n$" "" ${no_display} ${SAMPLE_GAME} --version)
expect(0 "^Usage: orvanel-sample-game .*orvanel-sample-game\\(1\\)" "" ${SAMPLE_GAME} --help)
# Options after the operands count too; after "--" they are operands.
expect(0 "^orvanel-sample-game ${version}\n$" "" ${SAMPLE_GAME} somewhere --version)
# Without a display the editor says so in one line, instead of the toolkit's
# message that blames the installation.
expect(1 "" "^orvanel: no display to show the editor on \\(DISPLAY is not set\\); start it from a graphical desktop\n$"
       ${no_display} ${EDITOR})
expect(2 "" "orvanel: unknown argument '--bogus' \\(try 'orvanel --help'\\)\n$"
       ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${EDITOR} --bogus)
# One game directory at most; a second operand is refused before any window.
expect(2 "" "orvanel: unknown argument 'two' \\(try 'orvanel --help'\\)\n$"
       ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${EDITOR} one two)

# The command-line tool: its own help and each command's, without a display.
expect(0 "^orvanel-cli ${version}\n$" "" ${no_display} ${CLI} --version)
expect(0 "^Usage: orvanel-cli COMMAND .*orvanel-cli\\(1\\)" "" ${no_display} ${CLI} --help)
foreach(command export diff apply check history undo)
  expect(0 "^Usage: orvanel-cli ${command} " "" ${no_display} ${CLI} ${command} --help)
endforeach()
expect(2 "" "^Usage: orvanel-cli COMMAND" ${CLI})
expect(2 "" "orvanel-cli: unknown command 'frobnicate'" ${CLI} frobnicate)

set(work ${BUILD_DIR}/tests/packaging/program-options)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/kept)
file(WRITE ${work}/kept/notes.txt "a real game's notes\n")

expect(2 "" "^Usage: orvanel-sample-game " ${SAMPLE_GAME})
expect(2 "" "unknown argument '--bogus'" ${SAMPLE_GAME} --bogus ${work}/new)
expect(2 "" "unknown argument '-5'" ${SAMPLE_GAME} ${work}/new -5)
expect(2 "" "SEED must be a whole number from 0 to 4294967295, not 'seven'" ${SAMPLE_GAME} ${work}/new seven)
expect(2 "" "SEED must be a whole number" ${SAMPLE_GAME} ${work}/new 4294967296)
expect(2 "" "^Usage: " ${SAMPLE_GAME} ${work}/new 1 2)
if(EXISTS ${work}/new)
  message(SEND_ERROR "a refused command created ${work}/new")
endif()

# A directory that is not empty keeps its files, unless --replace is given.
expect(1 "" "kept is not empty; nothing was written" ${SAMPLE_GAME} ${work}/kept)
file(GLOB kept RELATIVE ${work}/kept ${work}/kept/*)
if(NOT kept STREQUAL "notes.txt")
  message(SEND_ERROR "the refused directory now holds: ${kept}")
endif()
expect(0 "^Sample game written to " "" ${SAMPLE_GAME} --replace ${work}/kept 7)
file(READ ${work}/kept/notes.txt notes)
if(NOT EXISTS ${work}/kept/PDATA.HST OR NOT notes STREQUAL "a real game's notes\n")
  message(SEND_ERROR "--replace did not write the game beside the other files")
endif()
expect(0 "^Sample game written to " "" ${SAMPLE_GAME} ${work}/new)
expect(0 "^Sample game written to " "" ${SAMPLE_GAME} -- ${work}/--dash)
if(NOT EXISTS ${work}/new/PDATA.HST OR NOT EXISTS ${work}/--dash/UFO.HST)
  message(SEND_ERROR "the sample game was not written into a new directory")
endif()

# Output that cannot be written is an error, not a silent success.
if(EXISTS /dev/full)
  execute_process(COMMAND ${SAMPLE_GAME} --version OUTPUT_FILE /dev/full RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 1 OR NOT err MATCHES "cannot write to standard output")
    message(SEND_ERROR "--version into a full device: exit ${rc}, '${err}'")
  endif()
endif()
file(REMOVE_RECURSE ${work})
