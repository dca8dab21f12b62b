# 64-bit Windows, cross-built with MinGW-w64
# (cmake/toolchains/mingw-w64-x86_64.cmake): Windows' own opengl32 and
# glu32, and freeglut as a static library; the system's random source
# (BCryptGenRandom) is in bcrypt. There is no X display to test on: the
# tests keep to those that need no GL context or display, run under Wine;
# the program is built, the tools and benchmarks are not. The program
# installs as one folder with its data beside it, packaged as a zip.
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)

# Windows ships no GLUT: freeglut built as a static library
# (scripts/lib/freeglut-windows.sh), found through CMAKE_PREFIX_PATH by its
# own CMake package, which also defines FREEGLUT_STATIC for its users.
find_package(FreeGLUT 3 CONFIG REQUIRED)
add_library(GLUT::GLUT ALIAS FreeGLUT::freeglut_static)

set(PLOVIN_GL_FREE_TESTS_DEFAULT ON)
set(PLOVIN_PLATFORM_SYSTEM_LIBRARIES bcrypt)
set(PLOVIN_WINDOW_SYSTEM_LIBRARIES)
set(PLOVIN_PLATFORM_PARTS)

# Everything in the program's own folder, which a double-click in Explorer
# starts it in.
set(PLOVIN_INSTALL_DATA_DIR .)
set(PLOVIN_PACKAGE_RULES packaging/windows/Install.cmake packaging/windows/CPackZip.cmake)
