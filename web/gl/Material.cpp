/*
 * Stores one glMaterialfv setting into the front material. GL_SHININESS takes one float. Each
 * colour name takes four floats, and GL_AMBIENT_AND_DIFFUSE writes the same four into both colours
 * through a two-slot target list.
 */
#include "Material.h"

namespace plovin::webgl {

bool Material::set(GlEnum name, const float* values) {
    if (name == gl::shininess) {
        shininess = values[0];
        return true;
    }
    // Unused slots stay null and are skipped below. Values must hold four floats for any colour
    // name.
    Colour* targets[2] = {nullptr, nullptr};
    switch (name) {
    case gl::ambient:
        targets[0] = &ambient;
        break;
    case gl::diffuse:
        targets[0] = &diffuse;
        break;
    case gl::ambientAndDiffuse:
        targets[0] = &ambient;
        targets[1] = &diffuse;
        break;
    case gl::specular:
        targets[0] = &specular;
        break;
    case gl::emission:
        targets[0] = &emission;
        break;
    default:
        return false;
    }
    for (Colour* target : targets) {
        if (target != nullptr) {
            *target = {values[0], values[1], values[2], values[3]};
        }
    }
    return true;
}

} // namespace plovin::webgl
