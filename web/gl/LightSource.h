#pragma once

#include "GlEnums.h"
#include "Vectors.h"

namespace plovin::webgl {

// One of GL's lights: its colours and its position in eye coordinates. Spot
// and attenuation settings are not offered, so every light shines with GL's
// defaults for them (no spot cone, no attenuation).
class LightSource {
public:
    // GL_LIGHT0 starts with white diffuse and specular colours, the others
    // with black; all start disabled, at (0, 0, 1, 0): from the viewer's
    // direction, infinitely far.
    explicit LightSource(bool isFirstLight = false);

    // glLightfv for GL_AMBIENT, GL_DIFFUSE and GL_SPECULAR; false for another
    // name. The position is set through placeAt.
    bool setColour(GlEnum name, const float* rgba);
    // GL_POSITION: the position given, already taken through the model-view
    // matrix current at the call.
    void placeAt(const Vec4& eyePosition);
    void enable(bool on) { enabled = on; }

    bool isEnabled() const { return enabled; }
    const Colour& ambientColour() const { return ambient; }
    const Colour& diffuseColour() const { return diffuse; }
    const Colour& specularColour() const { return specular; }
    const Vec4& eyePosition() const { return position; }

private:
    Colour ambient{0, 0, 0, 1};
    Colour diffuse;
    Colour specular;
    Vec4 position{0, 0, 1, 0};
    bool enabled = false;
};

} // namespace plovin::webgl
