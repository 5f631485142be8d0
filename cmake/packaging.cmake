# The Debian package that `make package` builds in the build directory: the installed tree under
# /usr, with the shared libraries it needs found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME valewriter)
set(CPACK_PACKAGE_VENDOR "ValeWriter authors")
set(CPACK_PACKAGE_CONTACT "ValeWriter authors")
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
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "ValeWriter authors")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
