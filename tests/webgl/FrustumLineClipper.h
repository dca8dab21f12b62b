#pragma once

#include "DrawBatch.h"

namespace plovin::test {

// Clips a line to the whole view volume (-w <= x, y, z <= w), as the
// rasteriser does after the pipeline: the comparison with GL's feedback needs
// it because feedback reports lines already clipped to all six planes, while
// the pipeline cuts only at the near plane. Every plane's cut is worked out
// from the line's ends as given, and each end moves once, as Mesa does it.
class FrustumLineClipper {
public:
    // False if no part of the line is inside.
    bool clip(webgl::ClipVertex& from, webgl::ClipVertex& to) const;
    // True if the point is inside all six planes.
    bool inside(const webgl::Vec4& p) const;
};

} // namespace plovin::test
