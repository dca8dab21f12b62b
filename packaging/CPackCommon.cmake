# Package settings every generator shares: the name, the version from the
# project() call, what the program is, who makes it and its licence. The
# platform files under packaging/ add their generator's own settings; the
# top-level CMakeLists.txt includes this file, then the platform's, then CPack.

set(CPACK_PACKAGE_NAME plovin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the Plovin developers")
set(CPACK_PACKAGE_CONTACT "The Plovin developers <plovin@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first-person 3D walk-through of three models")
# Lines of at most 80 characters, as Debian's package descriptions want them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Plovin reads three polygon models from Wavefront OBJ files, reports each"
       "on standard output, and shows them over a grey line grid floor in a"
       "window, lit by one light that moves with the eye. The w and s keys walk"
       "forwards and backwards, the pointer turns and tilts the view, and f locks"
       "the controls.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
