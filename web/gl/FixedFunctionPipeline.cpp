/*
 * Carries out each GL call by updating one piece of state. Matrix calls go to the Transforms
 * stack, light and material calls to the LightingModel, and shade and polygon modes to the
 * PrimitiveAssembler. vertex turns the current colour or normal into a ClipVertex for the
 * assembler, which fills the DrawBatch. Light positions are fixed at the glLightfv call.
 */
#include "FixedFunctionPipeline.h"

#include <algorithm>

namespace plovin::webgl {

namespace {

float clampUnit(float value) {
    return std::min(std::max(value, 0.0f), 1.0f);
}

} // namespace

// The assembler keeps the batch it writes into, and drawBatch is declared before assembler, so the
// batch is built first.
FixedFunctionPipeline::FixedFunctionPipeline() : assembler(drawBatch) {}

void FixedFunctionPipeline::matrixMode(GlEnum mode) {
    if (!matrices.selectMode(mode)) {
        unsupported.note("glMatrixMode", mode);
    }
}

void FixedFunctionPipeline::loadIdentity() {
    matrices.loadIdentity();
}

void FixedFunctionPipeline::pushMatrix() {
    matrices.push();
}

void FixedFunctionPipeline::popMatrix() {
    matrices.pop();
}

void FixedFunctionPipeline::rotate(float degrees, float x, float y, float z) {
    matrices.multiply(Matrix4::rotation(degrees, x, y, z));
}

void FixedFunctionPipeline::translate(float x, float y, float z) {
    matrices.multiply(Matrix4::translation(x, y, z));
}

void FixedFunctionPipeline::perspective(double fovyDegrees, double aspect, double zNear,
                                        double zFar) {
    matrices.multiply(Matrix4::perspective(fovyDegrees, aspect, zNear, zFar));
}

void FixedFunctionPipeline::viewport(int x, int y, int width, int height) {
    window.set(x, y, width, height);
}

bool FixedFunctionPipeline::setCapability(GlEnum capability, bool on) {
    if (capability == gl::lighting) {
        lightingOn = on;
        return true;
    }
    if (LightSource* source = lighting.light(capability)) {
        source->enable(on);
        return true;
    }
    return false;
}

void FixedFunctionPipeline::shadeModel(GlEnum model) {
    if (model != gl::smooth && model != gl::flat) {
        unsupported.note("glShadeModel", model);
        return;
    }
    assembler.setFlatShading(model == gl::flat);
}

void FixedFunctionPipeline::polygonMode(GlEnum face, GlEnum mode) {
    if (mode != gl::fill && mode != gl::line) {
        unsupported.note("glPolygonMode", mode);
        return;
    }
    if (face == gl::front || face == gl::frontAndBack) {
        frontMode = mode;
    }
    if (face == gl::back || face == gl::frontAndBack) {
        backMode = mode;
    }
    // With a valid mode but an unknown face, neither stored mode changes, yet applyPolygonModes
    // still runs.
    if (face != gl::front && face != gl::back && face != gl::frontAndBack) {
        unsupported.note("glPolygonMode", face);
    }
    // For example, glPolygonMode(front, line) while back is still fill sets frontMode to line,
    // notes the split, and then draws every polygon as lines.
    applyPolygonModes();
}

void FixedFunctionPipeline::applyPolygonModes() {
    // Which mode a polygon takes depends on which way it faces; the layer
    // does not work out facing, so it draws one mode for both faces and
    // reports a split it would get wrong.
    if (frontMode != backMode) {
        unsupported.note("glPolygonMode with different front and back modes", frontMode);
    }
    assembler.setPolygonMode(frontMode);
}

void FixedFunctionPipeline::light(GlEnum lightName, GlEnum parameter, const float* values) {
    LightSource* source = lighting.light(lightName);
    if (source == nullptr) {
        unsupported.note("glLightfv light", lightName);
        return;
    }
    // values must hold four floats. With w = 0 the matrix's translation column adds nothing, so a
    // directional light is only turned, never moved.
    if (parameter == gl::position) {
        // Fixed in eye coordinates now: later matrix changes do not move it.
        source->placeAt(
            matrices.modelView().transform({values[0], values[1], values[2], values[3]}));
        return;
    }
    if (!source->setColour(parameter, values)) {
        unsupported.note("glLightfv", parameter);
    }
}

void FixedFunctionPipeline::material(GlEnum face, GlEnum parameter, const float* values) {
    if (face == gl::back) {
        return; // only seen with two-sided lighting, which stays off
    }
    if (face != gl::front && face != gl::frontAndBack) {
        unsupported.note("glMaterialfv face", face);
        return;
    }
    if (!lighting.frontMaterial().set(parameter, values)) {
        unsupported.note("glMaterialfv", parameter);
    }
}

// Only shininess gets through here; it is passed as a one-element array to the array form, which
// then checks the face.
void FixedFunctionPipeline::material(GlEnum face, GlEnum parameter, float value) {
    if (parameter != gl::shininess) {
        unsupported.note("glMaterialf", parameter);
        return;
    }
    material(face, parameter, &value);
}

// Alpha resets to 1 on each call; the current colour matters only while lighting is off.
void FixedFunctionPipeline::colour(float r, float g, float b) {
    currentColour = {r, g, b, 1};
}

void FixedFunctionPipeline::normal(float x, float y, float z) {
    currentNormal = {x, y, z};
}

void FixedFunctionPipeline::begin(GlEnum mode) {
    if (!assembler.begin(mode)) {
        unsupported.note("glBegin", mode);
    }
}

void FixedFunctionPipeline::end() {
    assembler.end();
}

// Lighting is worked out per vertex at this call, so the matrices, lights and material must
// already be set. With lighting off the normal is ignored, and a colour of (1.2, 0.5, -0.1) comes
// out as (1, 0.5, 0).
void FixedFunctionPipeline::vertex(float x, float y, float z) {
    const Vec4 object{x, y, z, 1};
    ClipVertex out;
    out.position = matrices.modelViewProjection().transform(object);
    if (lightingOn) {
        const Vec4 eye = matrices.modelView().transform(object);
        out.colour = lighting.shade(eye, matrices.normalMatrix().transform(currentNormal));
    } else {
        const Colour& c = currentColour;
        out.colour = {clampUnit(c.r), clampUnit(c.g), clampUnit(c.b), clampUnit(c.a)};
    }
    assembler.add(out);
}

} // namespace plovin::webgl
