# Installation and the Debian package: the programs, their manual pages, the
# desktop entry and icons, and /usr/share/doc/orvanel (copyright, changelog).
# Every version the package shows is the project's: the changelog's newest
# entry must name it, the manual pages and --version are made from it.

# Who answers for the package: the package's Maintainer field and the
# copyright file's Upstream-Contact. The project publishes no address, so it
# names the developers alone; a packager gives "Name <address>" at configure
# time (-DORVANEL_MAINTAINER="Name <address>").
set(ORVANEL_MAINTAINER "The Orvanel developers" CACHE STRING
    "The package's maintainer, \"Name <address>\" (the name alone when no address is published)")

# The newest changelog entry names the version being built; its date is the
# manual pages' date.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog ORVANEL_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT ORVANEL_CHANGELOG_TOP MATCHES "^orvanel \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: the newest entry is '${ORVANEL_CHANGELOG_TOP}', "
                      "not version ${PROJECT_VERSION}; add an entry for ${PROJECT_VERSION} at the top")
endif()
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog ORVANEL_CHANGELOG_SIGNED REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX MATCH "[0-9]+ [A-Z][a-z][a-z] [0-9][0-9][0-9][0-9]" ORVANEL_RELEASE_DATE
       "${ORVANEL_CHANGELOG_SIGNED}")

# The programs. The command-line tool joins them, with its manual page and
# bash completion, once it is part of the build.
set(ORVANEL_PROGRAMS orvanel orvanel-sample-game)
if(TARGET orvanel-cli)
  list(APPEND ORVANEL_PROGRAMS orvanel-cli)
  if(EXISTS ${CMAKE_SOURCE_DIR}/packaging/orvanel-cli.bash-completion)
    install(FILES packaging/orvanel-cli.bash-completion RENAME orvanel-cli
            DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  endif()
endif()
install(TARGETS ${ORVANEL_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Their symbols are resolved at start, so the whole table of them is read-only.
foreach(program ${ORVANEL_PROGRAMS})
  target_link_options(${program} PRIVATE LINKER:-z,now)
endforeach()

# Files compressed as Debian keeps them: gzip at its best, without a name or
# a time stamp, so the same sources give the same package.
function(orvanel_gzip_file input output)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9 -n -c ${input} > ${output}
    DEPENDS ${input}
    COMMENT "Compressing ${output}")
endfunction()

# A manual page for each program (man/NAME.1.in, in the man macros).
set(ORVANEL_MAN_PAGES)
foreach(program ${ORVANEL_PROGRAMS})
  if(EXISTS ${CMAKE_SOURCE_DIR}/man/${program}.1.in)
    configure_file(man/${program}.1.in ${CMAKE_BINARY_DIR}/man/${program}.1 @ONLY)
    orvanel_gzip_file(${CMAKE_BINARY_DIR}/man/${program}.1 ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
    list(APPEND ORVANEL_MAN_PAGES ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
  endif()
endforeach()
install(FILES ${ORVANEL_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# /usr/share/doc/orvanel: the copyright in the machine-readable format, and
# the changelog.
configure_file(packaging/copyright.in ${CMAKE_BINARY_DIR}/doc/copyright @ONLY)
# An entry the developers signed without an address (they publish none) is
# signed with the maintainer given at configure time, whose address Debian's
# changelog format asks for.
file(READ ${CMAKE_SOURCE_DIR}/packaging/changelog ORVANEL_CHANGELOG)
string(REPLACE "\n -- The Orvanel developers  " "\n -- ${ORVANEL_MAINTAINER}  " ORVANEL_CHANGELOG "${ORVANEL_CHANGELOG}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog CONTENT "${ORVANEL_CHANGELOG}" @ONLY)
orvanel_gzip_file(${CMAKE_BINARY_DIR}/doc/changelog ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_target(orvanel_docs ALL DEPENDS ${ORVANEL_MAN_PAGES} ${CMAKE_BINARY_DIR}/doc/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/doc/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvanel)

# The desktop entry and the icon, scalable and painted at three sizes.
install(FILES packaging/orvanel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/orvanel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
set(ORVANEL_ICON_SIZES 48 128 256)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/icons/48x48/apps/orvanel.png
  COMMAND orvanel-make-icon ${CMAKE_BINARY_DIR}/icons ${ORVANEL_ICON_SIZES}
  DEPENDS orvanel-make-icon
  COMMENT "Painting the icon")
add_custom_target(orvanel_icons ALL DEPENDS ${CMAKE_BINARY_DIR}/icons/48x48/apps/orvanel.png)
foreach(size ${ORVANEL_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/orvanel.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# A Debian package from the same build: cpack -G DEB (in the build directory).
set(CPACK_PACKAGE_NAME orvanel)
set(CPACK_PACKAGE_VENDOR "The Orvanel developers")
set(CPACK_PACKAGE_CONTACT "${ORVANEL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for the host files of a Kestrane game")
set(CPACK_PACKAGE_DESCRIPTION [[Orvanel opens the host directory of a Kestrane game, a turn-based space
strategy game for eleven races, and edits its planets, starbases, ships,
minefields, ion storms and markers in place between turns. Every Update
writes only the bytes of its record, a record the host program changed since
it was shown is not written over without asking, and every change is kept
in a journal that can be undone.
.
orvanel-cli does the same from scripts, without a display: export the
records as JSON or CSV, diff two games field by field, apply edits from a
file, check a game for what the host program would trip over (and fix the
safe cases), list the journal and undo an entry. It comes with its manual
page and bash completion.
.
orvanel-sample-game writes a synthetic game to try the editor on.]])
set(CPACK_PACKAGE_INSTALL_DIRECTORY orvanel)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Not "games": that section is for the games themselves, kept in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# The libraries come from shlibdeps; the platform plugins and the fonts the
# windows ask for are not linked, so they are named here.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
# orvanel-cli's completion is read by bash only through bash-completion.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
include(CPack)
