/*
 * freeglut for Plovin's web build: emscripten's own GLUT, whose windows are
 * WebGL canvases, with one change: a frame's primitives wait in the web
 * build's GL layer until the frame ends, so glutSwapBuffers first hands them
 * to WebGL (plovinWebGlEndFrame). Emscripten's GLUT pulls in GL/gl.h and
 * GL/glu.h from this directory.
 */
#ifndef PLOVIN_WEBGL_FREEGLUT_H
#define PLOVIN_WEBGL_FREEGLUT_H

#include <GL/glut.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Draws the primitives of the frame so far; defined by the GL layer. */
void plovinWebGlEndFrame(void);

static inline void plovinWebGlSwapBuffers(void) {
    plovinWebGlEndFrame();
    glutSwapBuffers();
}

#ifdef __cplusplus
}
#endif

#define glutSwapBuffers plovinWebGlSwapBuffers

#endif /* PLOVIN_WEBGL_FREEGLUT_H */
