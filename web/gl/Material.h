#pragma once

#include "GlEnums.h"
#include "Vectors.h"

namespace plovin::webgl {

// The front material that lighting uses. GL keeps a back material too, but it
// only shows with two-sided lighting, which is never switched on: settings
// for the back face are accepted and have no effect, as in GL.
class Material {
public:
    // glMaterialfv: GL_AMBIENT, GL_DIFFUSE, GL_AMBIENT_AND_DIFFUSE,
    // GL_SPECULAR, GL_EMISSION (four values) or GL_SHININESS (one value).
    // False for another name.
    bool set(GlEnum name, const float* values);

    const Colour& ambientColour() const { return ambient; }
    const Colour& diffuseColour() const { return diffuse; }
    const Colour& specularColour() const { return specular; }
    const Colour& emissionColour() const { return emission; }
    float specularExponent() const { return shininess; }

private:
    // GL's initial material.
    Colour ambient{0.2f, 0.2f, 0.2f, 1};
    Colour diffuse{0.8f, 0.8f, 0.8f, 1};
    Colour specular{0, 0, 0, 1};
    Colour emission{0, 0, 0, 1};
    float shininess = 0;
};

} // namespace plovin::webgl
