# The bash completion of orvanel-cli: registered with -o filenames, so a
# folder gets a slash and no trailing space, and a folder or file whose name
# holds blanks is completed as one word; commands and each command's options
# and values are offered.
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -P check_bash_completion.cmake

cmake_policy(VERSION 3.21)
find_program(BASH bash)
if(NOT BASH)
  message("SKIPPED: bash is not installed")
  return()
endif()
set(work ${BUILD_DIR}/tests/packaging/bash-completion)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY "${work}/my games/turn 41" "${work}/other")
file(WRITE "${work}/my edits.csv" "kind,number,field,value\n")

# complete(WORDS EXPECTED): the words offered, one per line, for the command
# line WORDS (a bash array's contents) completed at its last word.
function(complete words expected)
  execute_process(
    COMMAND ${BASH} --norc --noprofile -c "source '${SOURCE_DIR}/packaging/orvanel-cli.bash-completion'
COMP_WORDS=(${words}); COMP_CWORD=$((\${#COMP_WORDS[@]} - 1)); _orvanel_cli; printf '%s\\n' \"\${COMPREPLY[@]}\""
    WORKING_DIRECTORY ${work} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT out STREQUAL "${expected}")
    message(SEND_ERROR "completing '${words}': exit ${rc}, offered '${out}' (expected '${expected}') ${err}")
  endif()
endfunction()

complete("orvanel-cli hi" "history\n")
complete("orvanel-cli u" "undo\n")
complete("orvanel-cli check my" "my games\n")
complete("orvanel-cli diff 'my games/t'" "my games/turn 41\n")
# As typed: the blank escaped, or the name in quotes.
complete("orvanel-cli diff 'my\\ games/t'" "my games/turn 41\n")
complete("orvanel-cli diff \"'my games/t\"" "my games/turn 41\n")
complete("orvanel-cli apply other my" "my edits.csv\nmy games\n")
complete("orvanel-cli check other --format ''" "text\njson\nhtml\n")
complete("orvanel-cli export other --format ''" "json\ncsv\n")
complete("orvanel-cli check other --fa" "--fail-on\n")
complete("orvanel-cli undo other --w" "--wait\n")

execute_process(COMMAND ${BASH} --norc --noprofile -c
                  "source '${SOURCE_DIR}/packaging/orvanel-cli.bash-completion'; complete -p orvanel-cli"
                OUTPUT_VARIABLE registered)
if(NOT registered MATCHES "-o filenames" OR NOT registered MATCHES "-F _orvanel_cli orvanel-cli")
  message(SEND_ERROR "orvanel-cli is completed as: ${registered}")
endif()
file(REMOVE_RECURSE ${work})
