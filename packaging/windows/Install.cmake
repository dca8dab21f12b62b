# What the Windows zip holds, in one folder: plovin.exe with Data/Models/
# beside it (the program reads its models relative to the working directory,
# and a double-click in Explorer starts it in the program's folder), the
# user's README (README.txt.in here, not the developer README of the
# repository), and the licences of the program, of freeglut and of the
# MinGW-w64 runtime (winpthreads among it), which are linked into it. Included from the top CMakeLists.txt on Windows, whose model rule
# puts Data/Models/ in the program's folder.

# freeglut's licence, from the source it is built from
# (cmake/platform/windows.cmake).
if(NOT EXISTS "${PLOVIN_FREEGLUT_LICENSE}")
    message(FATAL_ERROR "freeglut's licence is missing: '${PLOVIN_FREEGLUT_LICENSE}'")
endif()

# The MinGW-w64 runtime that the program links statically (the C runtime's
# start-up code and winpthreads): its notices, as Debian's package of it
# lists them. winpthreads' licence asks that a binary carries them.
# The cross build searches the target's root only; this file is the build
# machine's.
find_file(PLOVIN_MINGW_RUNTIME_LICENSE copyright PATHS /usr/share/doc/mingw-w64-x86-64-dev
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)

install(TARGETS plovin RUNTIME DESTINATION .)
# Text files named .txt open in Notepad with a double-click; the README gets
# Windows line ends, CR LF, which every Windows editor shows as lines.
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in
               ${PROJECT_BINARY_DIR}/packaging/windows/README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/packaging/windows/README.txt DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${PLOVIN_FREEGLUT_LICENSE} DESTINATION . RENAME freeglut-COPYING.txt)
install(FILES ${PLOVIN_MINGW_RUNTIME_LICENSE} DESTINATION . RENAME mingw-w64-COPYING.txt)
