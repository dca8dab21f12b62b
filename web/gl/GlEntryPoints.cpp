// The gl* and glu* functions of include/GL/gl.h and include/GL/glu.h for the
// browser: vertex work goes to the fixed-function pipeline, whose batch is
// drawn through WebGL at the end of the frame or before anything that must
// not overtake it (a clear, a change of depth state or viewport); raster
// state goes straight to WebGL.

#include "FixedFunctionPipeline.h"
#include "GlEnums.h"
#include "WebGlRenderer.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>

namespace {

using plovin::webgl::FixedFunctionPipeline;
using plovin::webgl::WebGlRenderer;
namespace gl = plovin::webgl::gl;

// The header's constants are the values the pipeline expects.
static_assert(GL_LINES == gl::lines && GL_POLYGON == gl::polygon);
static_assert(GL_LIGHTING == gl::lighting && GL_DEPTH_TEST == gl::depthTest);
static_assert(GL_LIGHT0 == gl::light0 && GL_LIGHT7 == gl::light0 + gl::maxLights - 1);
static_assert(GL_MODELVIEW == gl::modelView && GL_PROJECTION == gl::projection);
static_assert(GL_AMBIENT == gl::ambient && GL_DIFFUSE == gl::diffuse &&
              GL_SPECULAR == gl::specular && GL_POSITION == gl::position);
static_assert(GL_EMISSION == gl::emission && GL_SHININESS == gl::shininess &&
              GL_AMBIENT_AND_DIFFUSE == gl::ambientAndDiffuse);
static_assert(GL_FRONT == gl::front && GL_BACK == gl::back &&
              GL_FRONT_AND_BACK == gl::frontAndBack);
static_assert(GL_POINT == gl::point && GL_LINE == gl::line && GL_FILL == gl::fill);
static_assert(GL_FLAT == gl::flat && GL_SMOOTH == gl::smooth);

// One GL context, one pipeline, for the life of the page.
FixedFunctionPipeline& pipeline() {
    static FixedFunctionPipeline instance;
    return instance;
}

WebGlRenderer& renderer() {
    static WebGlRenderer instance;
    return instance;
}

// Unsupported calls go to standard error (the browser's console) once each.
void reportUnsupported() {
    for (const std::string& message : pipeline().unsupportedCalls().takeNew()) {
        std::fprintf(stderr, "plovin webgl: %s\n", message.c_str());
    }
}

// Draws what the pipeline has collected, so that what follows cannot
// overtake it.
void flush() {
    renderer().draw(pipeline().batch());
    pipeline().batch().clear();
    reportUnsupported();
}

void setCapability(GLenum cap, bool on) {
    if (cap == GL_DEPTH_TEST) {
        flush();
        renderer().depthTest(on);
        return;
    }
    if (!pipeline().setCapability(cap, on)) {
        pipeline().unsupportedCalls().note(on ? "glEnable" : "glDisable", cap);
        reportUnsupported();
    }
}

} // namespace

extern "C" {

void plovinWebGlEndFrame(void) {
    flush();
}

// Called by the page when the browser gives back a lost WebGL context
// (exported as Module._plovinWebGlContextRestored): the next frame draws
// with new shaders and buffer and the raster state the program had set.
EMSCRIPTEN_KEEPALIVE void plovinWebGlContextRestored(void) {
    renderer().contextRestored();
}

void glBegin(GLenum mode) {
    pipeline().begin(mode);
}

void glEnd(void) {
    pipeline().end();
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    pipeline().vertex(x, y, z);
}

void glNormal3f(GLfloat nx, GLfloat ny, GLfloat nz) {
    pipeline().normal(nx, ny, nz);
}

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
    pipeline().colour(red, green, blue);
}

void glMaterialf(GLenum face, GLenum pname, GLfloat param) {
    pipeline().material(face, pname, param);
    reportUnsupported();
}

void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
    pipeline().material(face, pname, params);
    reportUnsupported();
}

void glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
    pipeline().light(light, pname, params);
    reportUnsupported();
}

void glEnable(GLenum cap) {
    setCapability(cap, true);
}

void glDisable(GLenum cap) {
    setCapability(cap, false);
}

void glShadeModel(GLenum mode) {
    pipeline().shadeModel(mode);
    reportUnsupported();
}

void glPolygonMode(GLenum face, GLenum mode) {
    pipeline().polygonMode(face, mode);
    reportUnsupported();
}

void glDepthFunc(GLenum func) {
    flush();
    renderer().depthFunction(func);
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
    renderer().clearColour(red, green, blue, alpha);
}

void glClearDepth(GLclampd depth) {
    renderer().clearDepth(depth);
}

void glClear(GLbitfield mask) {
    flush();
    renderer().clear(mask);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    flush();
    pipeline().viewport(x, y, width, height);
    renderer().viewport(x, y, width, height);
}

void glMatrixMode(GLenum mode) {
    pipeline().matrixMode(mode);
    reportUnsupported();
}

void glLoadIdentity(void) {
    pipeline().loadIdentity();
}

void glPushMatrix(void) {
    pipeline().pushMatrix();
}

void glPopMatrix(void) {
    pipeline().popMatrix();
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    pipeline().rotate(angle, x, y, z);
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    pipeline().translate(x, y, z);
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    pipeline().perspective(fovy, aspect, zNear, zFar);
}

} // extern "C"
