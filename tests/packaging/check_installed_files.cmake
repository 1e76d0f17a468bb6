# What the package holds: installs the build into a scratch root and checks
# that every program has its manual page, /usr/share/doc/orvanel holds the
# copyright and the changelog, every version shown is the project's, and
# nothing else is installed.
#   cmake -DVERSION=... -DBUILD_DIR=... -P check_installed_files.cmake

cmake_policy(VERSION 3.21)
set(root ${BUILD_DIR}/tests/packaging/installed)
file(REMOVE_RECURSE ${root})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${root}
                        ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${err}")
endif()

function(gunzip file var)
  execute_process(COMMAND gzip -dc ${root}/${file} RESULT_VARIABLE rc OUTPUT_VARIABLE text)
  if(NOT rc EQUAL 0)
    message(SEND_ERROR "${file} is not a gzip file")
  endif()
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

string(REPLACE "." "\\." version "${VERSION}")
set(expected
  usr/share/applications/orvanel.desktop
  usr/share/doc/orvanel/changelog.gz
  usr/share/doc/orvanel/copyright
  usr/share/icons/hicolor/scalable/apps/orvanel.svg
  usr/share/icons/hicolor/48x48/apps/orvanel.png
  usr/share/icons/hicolor/128x128/apps/orvanel.png
  usr/share/icons/hicolor/256x256/apps/orvanel.png)

# Each program, with its manual page carrying the project's version.
file(GLOB programs RELATIVE ${root}/usr/bin ${root}/usr/bin/*)
foreach(program orvanel orvanel-sample-game)
  if(NOT program IN_LIST programs)
    message(SEND_ERROR "usr/bin/${program} is not installed")
  endif()
endforeach()
foreach(program ${programs})
  list(APPEND expected usr/bin/${program} usr/share/man/man1/${program}.1.gz)
  if(NOT EXISTS ${root}/usr/share/man/man1/${program}.1.gz)
    message(SEND_ERROR "usr/bin/${program} has no manual page usr/share/man/man1/${program}.1.gz")
    continue()
  endif()
  gunzip(usr/share/man/man1/${program}.1.gz page)
  if(NOT page MATCHES "^\\.TH [^\n]* \"orvanel ${version}\" ")
    message(SEND_ERROR "the manual page of ${program} does not carry version ${VERSION}")
  endif()
endforeach()
if(EXISTS ${root}/usr/share/bash-completion/completions/orvanel-cli)
  list(APPEND expected usr/share/bash-completion/completions/orvanel-cli)
endif()

gunzip(usr/share/doc/orvanel/changelog.gz changelog)
if(NOT changelog MATCHES "^orvanel \\(${version}\\) ")
  message(SEND_ERROR "the changelog's newest entry is not version ${VERSION}")
endif()
file(READ ${root}/usr/share/doc/orvanel/copyright copyright)
if(NOT copyright MATCHES "^Format: https://www\\.debian\\.org/doc/packaging-manuals/copyright-format/1\\.0/\n"
   OR NOT copyright MATCHES "\nFiles: \\*\nCopyright: [^\n]+\nLicense: [^\n]+\n" OR copyright MATCHES "@[A-Z_]+@")
  message(SEND_ERROR "the copyright file is not in the machine-readable format:\n${copyright}")
endif()
# The licence: GPL-3.0-or-later, its text the system's copy; and no address
# that stands in for a real one.
if(NOT copyright MATCHES "\nFiles: \\*\nCopyright: [^\n]+\nLicense: GPL-3\\+\n"
   OR NOT copyright MATCHES "\nLicense: GPL-3\\+\n [^\n]+\n[^\n]*GNU General Public License"
   OR NOT copyright MATCHES "/usr/share/common-licenses/GPL-3")
  message(SEND_ERROR "the copyright file does not license the files under GPL-3+ with the system's licence text:\n${copyright}")
endif()
foreach(text copyright changelog)
  if(${text} MATCHES "@example\\.|<[^>]*@[^>]*\\.(example|invalid|test)>")
    message(SEND_ERROR "the ${text} names a placeholder address:\n${${text}}")
  endif()
endforeach()

file(GLOB_RECURSE installed RELATIVE ${root} ${root}/*)
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
  set(extra ${installed})
  list(REMOVE_ITEM extra ${expected})
  set(missing ${expected})
  list(REMOVE_ITEM missing ${installed})
  message(SEND_ERROR "installed files differ: missing [${missing}], not expected [${extra}]")
endif()
file(REMOVE_RECURSE ${root})
