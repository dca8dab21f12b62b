# GL, GLU and GLUT for the web build, under the names the desktop build
# links (OpenGL::GL, OpenGL::GLU, GLUT::GLUT): the fixed-function layer of
# web/gl (plovin_webgl, which also brings the headers GL/gl.h, GL/glu.h and
# GL/freeglut.h) and emscripten's GLUT, a JavaScript library that every
# emscripten link includes.
add_subdirectory(${PROJECT_SOURCE_DIR}/web/gl ${PROJECT_BINARY_DIR}/web/gl)
add_library(OpenGL::GL INTERFACE IMPORTED)
target_link_libraries(OpenGL::GL INTERFACE plovin_webgl)
add_library(OpenGL::GLU INTERFACE IMPORTED)
target_link_libraries(OpenGL::GLU INTERFACE plovin_webgl)
add_library(GLUT::GLUT INTERFACE IMPORTED)
target_link_libraries(GLUT::GLUT INTERFACE plovin_webgl)
