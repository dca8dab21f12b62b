/*
 * GLU for Plovin's web build: gluPerspective, implemented by the web
 * build's fixed-function layer (web/gl).
 */
#ifndef __glu_h__
#define __glu_h__

#include <GL/gl.h>

#ifdef __cplusplus
extern "C" {
#endif

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);

#ifdef __cplusplus
}
#endif

#endif /* __glu_h__ */
