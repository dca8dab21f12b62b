/*
 * Holds one light's state as GL sets it. The constructor gives GL_LIGHT0 white diffuse and
 * specular and the others black. setColour copies four floats for the three colour names, and
 * placeAt stores a position already in eye space.
 */
#include "LightSource.h"

namespace plovin::webgl {

namespace {

Colour fromArray(const float* rgba) {
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

} // namespace

LightSource::LightSource(bool isFirstLight) {
    const float level = isFirstLight ? 1.0f : 0.0f;
    diffuse = {level, level, level, 1};
    specular = {level, level, level, 1};
}

bool LightSource::setColour(GlEnum name, const float* rgba) {
    switch (name) {
    case gl::ambient:
        ambient = fromArray(rgba);
        return true;
    case gl::diffuse:
        diffuse = fromArray(rgba);
        return true;
    case gl::specular:
        specular = fromArray(rgba);
        return true;
    default:
        return false;
    }
}

void LightSource::placeAt(const Vec4& eyePosition) {
    position = eyePosition;
}

} // namespace plovin::webgl
