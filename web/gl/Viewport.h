#pragma once

#include "Vectors.h"

namespace plovin::webgl {

// glViewport's mapping from clip to window coordinates, with the default
// depth range 0..1. Window x and y are in pixels from the lower left corner.
class Viewport {
public:
    void set(int x, int y, int width, int height);

    // Divides by w and maps into the window; the result's z is the depth.
    Vec3 toWindow(const Vec4& clip) const;

private:
    int left = 0;
    int bottom = 0;
    int columns = 0;
    int rows = 0;
};

} // namespace plovin::webgl
