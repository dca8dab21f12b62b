#pragma once

#include "DrawBatch.h"

namespace plovin::webgl {

// Cuts a line at the near clipping plane (z = -w in clip coordinates),
// interpolating position and colour in clip space as GL does. The layer does
// this itself because a rasteriser may drop a line with one end behind the
// eye (w < 0) altogether instead of drawing its visible part; WebGL on
// SwiftShader does. The other five planes are left to the rasteriser.
class NearPlaneClipper {
public:
    // Moves the end or ends in front of the near plane onto it; false if the
    // whole line lies in front (nothing of it is visible).
    bool clipLine(ClipVertex& from, ClipVertex& to) const;
};

} // namespace plovin::webgl
