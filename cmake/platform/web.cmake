# The web, built with Debian's emscripten (cmake/toolchains/emscripten.cmake).
# The browser has WebGL, not OpenGL 1.x: the program draws through the
# fixed-function layer of web/gl, whose headers stand in for GL/gl.h,
# GL/glu.h and GL/freeglut.h (emscripten's GLUT), under the target names the
# desktop build links. web/ builds the page around the program. The tests
# run under Node, which has no GL either. Nothing is installed: the page's
# folder is zipped (scripts/package web).
include(${PROJECT_SOURCE_DIR}/web/PlovinWebGl.cmake)

set(PLOVIN_GL_FREE_TESTS_DEFAULT ON)
set(PLOVIN_PLATFORM_SYSTEM_LIBRARIES)
set(PLOVIN_WINDOW_SYSTEM_LIBRARIES)
set(PLOVIN_PLATFORM_PARTS web)
set(PLOVIN_PACKAGE_RULES)
