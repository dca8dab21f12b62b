# Linux, and the target for any system that is neither Windows nor the web:
# the system's OpenGL and GLU (through GLVND) and freeglut, from Debian's
# packages; the window's class and process id set through X11. The tests
# draw on Mesa in a hidden window on Xvfb, so every test is built, and the
# model generator, the frame timer (tools/) and the benchmarks (bench/) are
# built for them. The program installs in the GNU directory layout with a
# launcher and desktop files, and packages as a Debian package.
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
find_package(GLUT REQUIRED)
find_package(X11 REQUIRED)

set(PLOVIN_GL_FREE_TESTS_DEFAULT OFF)
set(PLOVIN_PLATFORM_SYSTEM_LIBRARIES)
set(PLOVIN_WINDOW_SYSTEM_LIBRARIES X11::X11 OpenGL::GLX)
set(PLOVIN_PLATFORM_PARTS tools bench)

include(GNUInstallDirs)
set(PLOVIN_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/plovin)
set(PLOVIN_PACKAGE_RULES packaging/linux/Install.cmake packaging/linux/CPackDeb.cmake)
