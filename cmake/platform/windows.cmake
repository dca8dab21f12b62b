# 64-bit Windows, cross-built with MinGW-w64
# (cmake/toolchains/mingw-w64-x86_64.cmake): Windows' own opengl32 and
# glu32, and freeglut as a static library; the system's random source
# (BCryptGenRandom) is in bcrypt. There is no X display to test on: the
# tests keep to those that need no GL context or display, run under Wine;
# the program is built, the tools and benchmarks are not. The program
# installs as one folder with its data beside it, packaged as a zip.
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)

# Windows ships no GLUT: freeglut is built here, with the program, from
# Debian's freeglut source package, fetched into <build>/freeglut when the
# build is first configured (cmake/DebianSourcePackage.cmake); no copy of it
# is kept in the repository.
set(PLOVIN_FREEGLUT_SOURCE_DIR ""
    CACHE PATH "A freeglut source tree to build for Windows (empty: Debian's, fetched)")
set(plovin_freeglut_source ${PLOVIN_FREEGLUT_SOURCE_DIR})
if(NOT plovin_freeglut_source)
    include(${PROJECT_SOURCE_DIR}/cmake/DebianSourcePackage.cmake)
    plovin_debian_source_package(freeglut ${PROJECT_BINARY_DIR}/freeglut plovin_freeglut_source)
endif()
if(NOT EXISTS ${plovin_freeglut_source}/CMakeLists.txt)
    message(FATAL_ERROR "No freeglut source tree in ${plovin_freeglut_source}")
endif()
# freeglut's own options: the static library alone, no demos, its errors
# and warnings printed.
set(FREEGLUT_BUILD_SHARED_LIBS OFF CACHE BOOL "" FORCE)
set(FREEGLUT_BUILD_STATIC_LIBS ON CACHE BOOL "" FORCE)
set(FREEGLUT_BUILD_DEMOS OFF CACHE BOOL "" FORCE)
set(FREEGLUT_PRINT_ERRORS ON CACHE BOOL "" FORCE)
set(FREEGLUT_PRINT_WARNINGS ON CACHE BOOL "" FORCE)
# Out of the default build and of the install: the library is built when
# the program needs it, and none of freeglut's install rules join the
# program's.
add_subdirectory(${plovin_freeglut_source} ${PROJECT_BINARY_DIR}/freeglut/build
                 EXCLUDE_FROM_ALL SYSTEM)
# freeglut's library names its headers only in its install; here they come
# from its source tree, as system headers, which the project's warnings
# leave alone. The library brings FREEGLUT_STATIC to the code that uses it.
add_library(plovin_freeglut INTERFACE)
target_include_directories(plovin_freeglut SYSTEM INTERFACE ${plovin_freeglut_source}/include)
target_link_libraries(plovin_freeglut INTERFACE freeglut_static)
add_library(GLUT::GLUT ALIAS plovin_freeglut)
# Its licence goes with the program (packaging/windows/Install.cmake).
set(PLOVIN_FREEGLUT_LICENSE ${plovin_freeglut_source}/COPYING)

set(PLOVIN_GL_FREE_TESTS_DEFAULT ON)
set(PLOVIN_PLATFORM_SYSTEM_LIBRARIES bcrypt)
set(PLOVIN_WINDOW_SYSTEM_LIBRARIES)
set(PLOVIN_PLATFORM_PARTS)

# Everything in the program's own folder, which a double-click in Explorer
# starts it in.
set(PLOVIN_INSTALL_DATA_DIR .)
set(PLOVIN_PACKAGE_RULES packaging/windows/Install.cmake packaging/windows/CPackZip.cmake)
