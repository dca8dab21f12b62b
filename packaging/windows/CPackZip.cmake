# CPack settings of the Windows zip: dist/plovin-<version>-win64.zip holding
# one folder of the same name (see Install.cmake for its contents). The
# settings common to every package (name, version, description, vendor,
# licence) are in packaging/CPackCommon.cmake; the top-level CMakeLists.txt
# includes CPack after this file.
set(CPACK_GENERATOR ZIP)
# The zip's name, also the name of its one folder; the Wine program test
# takes the zip by it.
set(PLOVIN_ZIP_NAME plovin-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_FILE_NAME ${PLOVIN_ZIP_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
