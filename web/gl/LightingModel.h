#pragma once

#include "GlEnums.h"
#include "LightSource.h"
#include "Material.h"
#include "Vectors.h"

#include <array>

namespace plovin::webgl {

// GL's lighting of one vertex: the lights, the front material, the light
// model's ambient colour, and the lighting equation with the viewer
// infinitely far away (GL_LIGHT_MODEL_LOCAL_VIEWER off) and one-sided
// lighting.
class LightingModel {
public:
    LightingModel();

    // The light for GL_LIGHT0 + index; nullptr outside GL_LIGHT0..GL_LIGHT7.
    LightSource* light(GlEnum name);
    Material& frontMaterial() { return material; }

    // The colour of a vertex at eyePosition with eyeNormal (not normalised),
    // clamped to 0..1.
    Colour shade(const Vec4& eyePosition, const Vec3& eyeNormal) const;

private:
    std::array<LightSource, gl::maxLights> lights;
    Material material;
    // GL_LIGHT_MODEL_AMBIENT keeps its initial value.
    Colour sceneAmbient{0.2f, 0.2f, 0.2f, 1};
};

} // namespace plovin::webgl
