# CPack settings of the Windows zip: dist/plovin-<version>-win64.zip holding
# one folder of the same name (see Install.cmake for its contents). The
# settings common to every package (name, version, description, vendor,
# licence) are in packaging/CPackCommon.cmake; the top-level CMakeLists.txt
# includes CPack after this file.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME plovin-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
