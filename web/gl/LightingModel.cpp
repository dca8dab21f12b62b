/*
 * Evaluates GL's lighting equation per vertex for the front material. The result is emission, plus
 * material ambient times scene ambient, plus, for each enabled light, its ambient term, a diffuse
 * term scaled by the cosine between normal and light, and a highlight along the halfway vector
 * with the viewer at infinity. The sum is clamped to 0..1, and alpha comes from the diffuse
 * material. light() maps GL_LIGHT0..GL_LIGHT7 onto the light array.
 */
#include "LightingModel.h"

#include <algorithm>
#include <cmath>

namespace plovin::webgl {

namespace {

float dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 unit(const Vec3& v) {
    const float length = std::sqrt(dot(v, v));
    // A zero vector comes back unchanged rather than being divided by zero.
    if (length == 0.0f) {
        return v;
    }
    return {v.x / length, v.y / length, v.z / length};
}

// The unit vector from the vertex towards the light: towards its position,
// or along its direction for a light at infinity (w = 0).
Vec3 towardsLight(const Vec4& light, const Vec3& vertex) {
    // A light at (0, 0, 1, 0) gives the direction (0, 0, 1) for every vertex.
    if (light.w == 0.0f) {
        return unit({light.x, light.y, light.z});
    }
    return unit(
        {light.x / light.w - vertex.x, light.y / light.w - vertex.y, light.z / light.w - vertex.z});
}

void addProduct(Colour& sum, float scale, const Colour& a, const Colour& b) {
    sum.r += scale * a.r * b.r;
    sum.g += scale * a.g * b.g;
    sum.b += scale * a.b * b.b;
}

float clampUnit(float value) {
    return std::min(std::max(value, 0.0f), 1.0f);
}

} // namespace

LightingModel::LightingModel() {
    lights[0] = LightSource(true);
}

LightSource* LightingModel::light(GlEnum name) {
    // Names below light0, or at light0 + 8 and above, get null.
    if (name < gl::light0 || name >= gl::light0 + gl::maxLights) {
        return nullptr;
    }
    return &lights[name - gl::light0];
}

Colour LightingModel::shade(const Vec4& eyePosition, const Vec3& n) const {
    // A w of 0 would divide by zero, so it is treated as 1.
    const float w = eyePosition.w == 0.0f ? 1.0f : eyePosition.w;
    const Vec3 vertex{eyePosition.x / w, eyePosition.y / w, eyePosition.z / w};
    // The viewer is at infinity along +z (no local viewer).
    const Vec3 towardsViewer{0, 0, 1};

    Colour sum = material.emissionColour();
    addProduct(sum, 1.0f, material.ambientColour(), sceneAmbient);
    for (const LightSource& source : lights) {
        if (!source.isEnabled()) {
            continue;
        }
        addProduct(sum, 1.0f, material.ambientColour(), source.ambientColour());
        const Vec3 direction = towardsLight(source.eyePosition(), vertex);
        // n is used as given and not normalised here, so the diffuse and specular terms scale with
        // its length.
        const float diffuseFactor = dot(n, direction);
        if (diffuseFactor <= 0.0f) {
            // Facing away: no diffuse and no highlight from this light.
            continue;
        }
        addProduct(sum, diffuseFactor, material.diffuseColour(), source.diffuseColour());
        const Vec3 halfway = unit({direction.x + towardsViewer.x, direction.y + towardsViewer.y,
                                   direction.z + towardsViewer.z});
        const float specularBase = dot(n, halfway);
        // With the light along +z the halfway vector is (0, 0, 1), so a normal of (0, 0, 1) gives
        // a base of 1 and a full highlight whatever the exponent.
        if (specularBase > 0.0f) {
            const float highlight = std::pow(specularBase, material.specularExponent());
            addProduct(sum, highlight, material.specularColour(), source.specularColour());
        }
    }
    return {clampUnit(sum.r), clampUnit(sum.g), clampUnit(sum.b),
            clampUnit(material.diffuseColour().a)};
}

} // namespace plovin::webgl
