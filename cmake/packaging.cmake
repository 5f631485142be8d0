# The Debian package that `make package` builds in the build directory: the installed tree under
# /usr, with the shared libraries it needs found by dpkg-shlibdeps, a machine-readable copyright
# file made from LICENSE and a Debian changelog.

# The maintainer is whoever builds the package, by the Debian convention: DEBFULLNAME <DEBEMAIL>
# when both are set when the build is configured, the authors otherwise.
if(NOT "$ENV{DEBFULLNAME}" STREQUAL "" AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
  set(VALEWRITER_MAINTAINER "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  set(VALEWRITER_MAINTAINER "ValeWriter authors")
endif()

# The copyright file in the machine-readable format: the MIT licence (Expat, as Debian names it)
# with its text as the continuation lines of the License field, an empty line written as " .".
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE license_lines)
list(REMOVE_AT license_lines 0)  # the title, which the License field says
set(license_text "")
set(copyright_holders "")
foreach(line IN LISTS license_lines)
  if(line STREQUAL "")
    string(APPEND license_text " .\n")
  elseif(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(copyright_holders "${CMAKE_MATCH_1}")
  else()
    string(APPEND license_text " ${line}\n")
  endif()
endforeach()
if(copyright_holders STREQUAL "")
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) ...\"")
endif()
string(REGEX REPLACE "^ \\.\n( \\.\n)*" "" license_text "${license_text}")
string(REGEX REPLACE "( \\.\n)+ \\.\n" " .\n" license_text "${license_text}")
file(WRITE ${CMAKE_BINARY_DIR}/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: ValeWriter\n"
  "\n"
  "Files: *\n"
  "Copyright: ${copyright_holders}\n"
  "License: Expat\n"
  "${license_text}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)

# The manual page and the changelog are installed compressed, without a name or time stamp in the
# gzip header so that two builds give the same bytes.
find_program(GZIP gzip REQUIRED)
foreach(doc IN ITEMS doc/valewriter.1 changelog)
  if(doc STREQUAL changelog)
    set(source ${CMAKE_BINARY_DIR}/changelog)
  else()
    set(source ${CMAKE_SOURCE_DIR}/${doc})
  endif()
  get_filename_component(name ${doc} NAME)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${name}.gz
    COMMAND ${GZIP} -9n -c ${source} > ${CMAKE_BINARY_DIR}/${name}.gz
    DEPENDS ${source}
    COMMENT "Compressing ${name}")
  list(APPEND compressed_docs ${CMAKE_BINARY_DIR}/${name}.gz)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${compressed_docs})

install(FILES ${CMAKE_BINARY_DIR}/valewriter.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/copyright ${CMAKE_BINARY_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME valewriter)
set(CPACK_PACKAGE_VENDOR "ValeWriter authors")
set(CPACK_PACKAGE_CONTACT "${VALEWRITER_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "goodbye screen builder for dial-up bulletin boards")
# Debian shows the description in 80 columns, so its lines stay short.
set(CPACK_PACKAGE_DESCRIPTION
  "ValeWriter builds the goodbye screen that a bulletin board shows to a
caller who logs off: a few centred lines of thanks, the board's own name,
the date of the list and a box with one row for every other board worth a
call, with its telephone number, node number, top speed and modem protocols.
It reads a control file and FidoNet nodelists (or lists in its own comma
format) and writes the screen twice: with ANSI colours and code page 437 box
characters, and in plain ASCII.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VALEWRITER_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
