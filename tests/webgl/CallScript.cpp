/*
 * Records each fixed-function call twice, as a closure that calls the GL entry point and as one
 * that calls the matching FixedFunctionPipeline method, so one script can drive both sides of a
 * comparison. Each builder method hands its pair to add and returns the script for chaining. then
 * splices in another script's calls, and playOnGl and playOn replay one of the two lists in
 * recording order. Arguments are captured by value, so a script can be replayed any number of
 * times after the builder calls return.
 */
#include "CallScript.h"

#include <GL/glu.h>
#include <utility>

namespace plovin::test {

using webgl::FixedFunctionPipeline;

// Both lists grow together, so entry k of glCalls and entry k of pipelineCalls are always the same
// recorded call and both replays see the same order.
CallScript& CallScript::add(std::function<void()> gl,
                            std::function<void(FixedFunctionPipeline&)> pipeline) {
    glCalls.push_back(std::move(gl));
    pipelineCalls.push_back(std::move(pipeline));
    return *this;
}

CallScript& CallScript::viewport(int x, int y, int width, int height) {
    return add([=] { glViewport(x, y, width, height); },
               [=](FixedFunctionPipeline& p) { p.viewport(x, y, width, height); });
}

CallScript& CallScript::matrixMode(GLenum mode) {
    return add([=] { glMatrixMode(mode); }, [=](FixedFunctionPipeline& p) { p.matrixMode(mode); });
}

CallScript& CallScript::loadIdentity() {
    return add([] { glLoadIdentity(); }, [](FixedFunctionPipeline& p) { p.loadIdentity(); });
}

CallScript& CallScript::pushMatrix() {
    return add([] { glPushMatrix(); }, [](FixedFunctionPipeline& p) { p.pushMatrix(); });
}

CallScript& CallScript::popMatrix() {
    return add([] { glPopMatrix(); }, [](FixedFunctionPipeline& p) { p.popMatrix(); });
}

CallScript& CallScript::rotate(float degrees, float x, float y, float z) {
    return add([=] { glRotatef(degrees, x, y, z); },
               [=](FixedFunctionPipeline& p) { p.rotate(degrees, x, y, z); });
}

CallScript& CallScript::translate(float x, float y, float z) {
    return add([=] { glTranslatef(x, y, z); },
               [=](FixedFunctionPipeline& p) { p.translate(x, y, z); });
}

// gluPerspective multiplies the current matrix of the current mode, so the matrixMode and
// loadIdentity recorded before it decide which matrix it changes, on both sides alike.
CallScript& CallScript::perspective(double fovy, double aspect, double zNear, double zFar) {
    return add([=] { gluPerspective(fovy, aspect, zNear, zFar); },
               [=](FixedFunctionPipeline& p) { p.perspective(fovy, aspect, zNear, zFar); });
}

// The pipeline has no separate enable and disable, so the two map onto setCapability with true
// here and false below.
CallScript& CallScript::enable(GLenum capability) {
    return add([=] { glEnable(capability); },
               [=](FixedFunctionPipeline& p) { p.setCapability(capability, true); });
}

CallScript& CallScript::disable(GLenum capability) {
    return add([=] { glDisable(capability); },
               [=](FixedFunctionPipeline& p) { p.setCapability(capability, false); });
}

CallScript& CallScript::shadeModel(GLenum model) {
    return add([=] { glShadeModel(model); },
               [=](FixedFunctionPipeline& p) { p.shadeModel(model); });
}

CallScript& CallScript::polygonMode(GLenum face, GLenum mode) {
    return add([=] { glPolygonMode(face, mode); },
               [=](FixedFunctionPipeline& p) { p.polygonMode(face, mode); });
}

// The array is copied into each closure, so values.data() points into that closure's own copy and
// stays valid whenever the script is replayed.
CallScript& CallScript::light(GLenum lightName, GLenum parameter, std::array<float, 4> values) {
    return add([=] { glLightfv(lightName, parameter, values.data()); },
               [=](FixedFunctionPipeline& p) { p.light(lightName, parameter, values.data()); });
}

CallScript& CallScript::material(GLenum face, GLenum parameter, std::array<float, 4> values) {
    return add([=] { glMaterialfv(face, parameter, values.data()); },
               [=](FixedFunctionPipeline& p) { p.material(face, parameter, values.data()); });
}

// The single-value overload records glMaterialf rather than glMaterialfv, and the pipeline gets
// the scalar form too.
CallScript& CallScript::material(GLenum face, GLenum parameter, float value) {
    return add([=] { glMaterialf(face, parameter, value); },
               [=](FixedFunctionPipeline& p) { p.material(face, parameter, value); });
}

CallScript& CallScript::colour(float r, float g, float b) {
    return add([=] { glColor3f(r, g, b); }, [=](FixedFunctionPipeline& p) { p.colour(r, g, b); });
}

CallScript& CallScript::normal(float x, float y, float z) {
    return add([=] { glNormal3f(x, y, z); }, [=](FixedFunctionPipeline& p) { p.normal(x, y, z); });
}

CallScript& CallScript::begin(GLenum mode) {
    return add([=] { glBegin(mode); }, [=](FixedFunctionPipeline& p) { p.begin(mode); });
}

CallScript& CallScript::vertex(float x, float y, float z) {
    return add([=] { glVertex3f(x, y, z); }, [=](FixedFunctionPipeline& p) { p.vertex(x, y, z); });
}

CallScript& CallScript::end() {
    return add([] { glEnd(); }, [](FixedFunctionPipeline& p) { p.end(); });
}

// Copies of more's closures go after this script's own, and more itself is left unchanged. For
// example, projection.then(quadA).then(quadB) plays the projection, then A, then B.
CallScript& CallScript::then(const CallScript& more) {
    glCalls.insert(glCalls.end(), more.glCalls.begin(), more.glCalls.end());
    pipelineCalls.insert(pipelineCalls.end(), more.pipelineCalls.begin(), more.pipelineCalls.end());
    return *this;
}

// GL calls act on whatever context is current when this runs, so a test must have made its window
// current first.
void CallScript::playOnGl() const {
    for (const auto& call : glCalls) {
        call();
    }
}

// The pipeline keeps its state and batch between calls, so playing a script twice on one pipeline
// repeats every call.
void CallScript::playOn(FixedFunctionPipeline& pipeline) const {
    for (const auto& call : pipelineCalls) {
        call(pipeline);
    }
}

} // namespace plovin::test
