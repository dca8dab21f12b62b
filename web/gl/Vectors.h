#pragma once

// The small value types the pipeline passes around: plain aggregates with no
// behaviour of their own.

namespace plovin::webgl {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

// A homogeneous point: object, eye or clip coordinates.
struct Vec4 {
    float x = 0, y = 0, z = 0, w = 1;
};

// RGBA, each channel nominally in 0..1.
struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

} // namespace plovin::webgl
