/*
 * GL/freeglut.h for the program's entry point in the web build: the GL
 * layer's (emscripten's GLUT, with the frame's primitives drawn before the
 * buffer swap), except that the passive-motion and keyboard callbacks are
 * registered with the page's input (web/input/PageInput.h), not with
 * emscripten's GLUT, whose mouse handler reports each event's previous
 * position and whose key handler listens to the whole page. The page calls
 * the callbacks with the pointer's position in canvas pixels and with the
 * keys typed while the view has the focus.
 */
#ifndef PLOVIN_WEB_INPUT_FREEGLUT_H
#define PLOVIN_WEB_INPUT_FREEGLUT_H

#include "../../../gl/include/GL/freeglut.h"

#ifdef __cplusplus
extern "C" {
#endif

void plovinPagePassiveMotionFunc(void (*callback)(int x, int y));
void plovinPageKeyboardFunc(void (*callback)(unsigned char key, int x, int y));

#ifdef __cplusplus
}
#endif

#define glutPassiveMotionFunc plovinPagePassiveMotionFunc
#define glutKeyboardFunc plovinPageKeyboardFunc

#endif /* PLOVIN_WEB_INPUT_FREEGLUT_H */
