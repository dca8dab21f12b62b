# The Debian package (CPack's DEB generator): dist/plovin_<version>_<arch>.deb
# through scripts/package. The layout it packages is the one the install
# rules of packaging/linux/Install.cmake give under the /usr prefix.

set(CPACK_GENERATOR DEB)
# The version has no Debian revision (the package is built from the project's
# own sources, a native package), so the file is plovin_<version>_<arch>.deb
# and the changelog is changelog.gz.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends: the packages of the shared libraries the program links (libc,
# libstdc++, GL, GLU, freeglut), as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Symbol tables are of no use to users and lintian asks for stripped binaries.
set(CPACK_STRIP_FILES ON)
