# CPack settings of the Windows zip: dist/plovin-<version>-win64.zip holding
# one folder of the same name (see Install.cmake for its contents). The
# settings common to every package (name, version, description, vendor,
# licence) are not set here.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME plovin)
set(CPACK_PACKAGE_FILE_NAME plovin-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
