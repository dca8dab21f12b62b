# Installation on Linux and other Unix systems, following the GNU directory
# layout (GNUInstallDirs; Debian's conventions under the /usr prefix):
#
#   <bindir>/plovin                    the launcher: changes to the data
#                                      directory, runs the program
#   <libexecdir>/plovin/plovin         the program
#   <datadir>/plovin/Data/Models/      the models (the model rule in the
#                                      top-level CMakeLists.txt)
#   <datadir>/applications/, icons/hicolor/256x256/apps/, metainfo/
#                                      the desktop entry, icon and AppStream
#                                      metadata, named by the application id
#   <mandir>/man6/plovin.6.gz          the manual page
#   <datarootdir>/doc/plovin/copyright, changelog.gz
#                                      licence and changes, as Debian asks
#   <datarootdir>/doc/plovin/README.gz the user's README (packaging/linux/
#                                      README.in)
#
# Expects PLOVIN_INSTALL_DATA_DIR (the data directory, relative to the
# prefix) and PLOVIN_APP_ID. The generated files go to
# <build>/packaging/linux.

set(plovin_linux_source ${PROJECT_SOURCE_DIR}/packaging/linux)
set(plovin_linux_build ${PROJECT_BINARY_DIR}/packaging/linux)
set(PLOVIN_INSTALL_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/plovin)
set(PLOVIN_INSTALL_PROGRAM ${PLOVIN_INSTALL_PROGRAM_DIR}/plovin)

# The launcher finds everything from its own place, so the directories must
# lie under the prefix, where any `cmake --install --prefix` puts them.
foreach(dir CMAKE_INSTALL_BINDIR CMAKE_INSTALL_LIBEXECDIR PLOVIN_INSTALL_DATA_DIR)
    if(IS_ABSOLUTE "${${dir}}")
        message(FATAL_ERROR "${dir} must be relative to the install prefix, not ${${dir}}")
    endif()
endforeach()
file(RELATIVE_PATH PLOVIN_LAUNCHER_TO_PREFIX /prefix/${CMAKE_INSTALL_BINDIR} /prefix)
# The paths the manual page names: those under the configured prefix.
set(PLOVIN_MAN_DATA_DIR ${CMAKE_INSTALL_PREFIX}/${PLOVIN_INSTALL_DATA_DIR})
set(PLOVIN_MAN_PROGRAM ${CMAKE_INSTALL_PREFIX}/${PLOVIN_INSTALL_PROGRAM})
set(PLOVIN_MAN_DOC_DIR ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATAROOTDIR}/doc/plovin)
# The models it names, from the project's list: in loading order in the
# text (".BR <name> ," each, the last one ended with " :"), and their
# files under FILES, one paragraph tag each, with no space between them.
list(TRANSFORM plovin_model_names PREPEND ".BR " OUTPUT_VARIABLE plovin_man_models)
list(JOIN plovin_man_models " ,\n" PLOVIN_MAN_MODEL_ORDER)
string(APPEND PLOVIN_MAN_MODEL_ORDER " :")
list(GET plovin_model_names 0 PLOVIN_MAN_FIRST_MODEL)
set(PLOVIN_MAN_MODEL_FILES)
foreach(model IN LISTS plovin_model_names)
    if(PLOVIN_MAN_MODEL_FILES)
        string(APPEND PLOVIN_MAN_MODEL_FILES "\n.TP\n")
    endif()
    string(APPEND PLOVIN_MAN_MODEL_FILES ".I ${PLOVIN_MAN_DATA_DIR}/Data/Models/${model}.obj")
    if(model STREQUAL PLOVIN_MAN_FIRST_MODEL)
        string(APPEND PLOVIN_MAN_MODEL_FILES "\n.PD 0")
    endif()
endforeach()

configure_file(${plovin_linux_source}/plovin.sh.in ${plovin_linux_build}/plovin @ONLY)
configure_file(${plovin_linux_source}/plovin.6.in ${plovin_linux_build}/plovin.6 @ONLY)
configure_file(${plovin_linux_source}/README.in ${plovin_linux_build}/README @ONLY)

# copyright: Debian's machine-readable format, with the licence text of
# LICENSE as its License paragraph (blank lines written as " .").
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/LICENSE ${plovin_linux_source}/changelog)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE plovin_license_lines)
list(GET plovin_license_lines 2 plovin_copyright_line)
string(REGEX REPLACE "^Copyright \\(c\\) " "" plovin_copyright_holder "${plovin_copyright_line}")
list(SUBLIST plovin_license_lines 4 -1 plovin_license_text)
set(plovin_copyright_body "")
foreach(line IN LISTS plovin_license_text)
    if(line STREQUAL "")
        string(APPEND plovin_copyright_body " .\n")
    else()
        string(APPEND plovin_copyright_body " ${line}\n")
    endif()
endforeach()
string(REGEX REPLACE "\n$" "" plovin_copyright_body "${plovin_copyright_body}")
configure_file(${plovin_linux_source}/copyright.in ${plovin_linux_build}/copyright @ONLY)

# The changelog's newest entry must be this version.
file(STRINGS ${plovin_linux_source}/changelog plovin_changelog_head LIMIT_COUNT 1)
if(NOT plovin_changelog_head MATCHES "^plovin \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/linux/changelog should start with an entry for "
                        "plovin (${PROJECT_VERSION}), not: ${plovin_changelog_head}")
endif()

# Manual pages and changelogs are installed compressed, without a time stamp
# in the gzip header, so the same sources give the same package.
find_program(PLOVIN_GZIP gzip REQUIRED)
foreach(input ${plovin_linux_build}/plovin.6 ${plovin_linux_source}/changelog
              ${plovin_linux_build}/README)
    get_filename_component(name ${input} NAME)
    add_custom_command(OUTPUT ${plovin_linux_build}/${name}.gz
                       COMMAND ${PLOVIN_GZIP} -9 -n -c ${input} > ${plovin_linux_build}/${name}.gz
                       DEPENDS ${input}
                       COMMENT "Compressing ${name}")
endforeach()
add_custom_target(plovin_linux_docs ALL
                  DEPENDS ${plovin_linux_build}/plovin.6.gz ${plovin_linux_build}/changelog.gz
                          ${plovin_linux_build}/README.gz)

# `cmake --install` copies what the build made and builds nothing. In a tree
# where only the program was built (cmake --build <dir> --target plovin),
# the compressed manual page, changelog and README are missing: the install
# says so in one line, before it installs anything. (The build preset run
# builds them with the program.)
set(plovin_linux_built_files $<TARGET_FILE:plovin> ${plovin_linux_build}/plovin.6.gz
                             ${plovin_linux_build}/changelog.gz ${plovin_linux_build}/README.gz)
# (CMake wraps an error's text into lines unless it starts with a space.)
install(CODE "
    foreach(file IN ITEMS ${plovin_linux_built_files})
        if(NOT EXISTS \"\${file}\")
            message(FATAL_ERROR \" Not built yet: \${file}; build the tree first \"
                                \"(cmake --build ${PROJECT_BINARY_DIR}), then install.\")
        endif()
    endforeach()")
install(TARGETS plovin RUNTIME DESTINATION ${PLOVIN_INSTALL_PROGRAM_DIR})
install(PROGRAMS ${plovin_linux_build}/plovin DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${plovin_linux_source}/${PLOVIN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${plovin_linux_source}/plovin.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
        RENAME ${PLOVIN_APP_ID}.png)
install(FILES ${plovin_linux_source}/${PLOVIN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${plovin_linux_build}/plovin.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${plovin_linux_build}/copyright ${plovin_linux_build}/changelog.gz
              ${plovin_linux_build}/README.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/plovin)
