#pragma once

#include "Vectors.h"

#include <cstdint>

namespace plovin::webgl {

// Rounds colours to the 8-bit levels of the framebuffer the way the Linux
// desktop's rasteriser (Mesa's llvmpipe) does, so that a colour lying exactly
// between two levels lands on the same one in the browser. The floor's
// grey 0.7 is such a colour: 0.7 * 255 is 178.5 to single precision, and
// llvmpipe stores 178 (it rounds the product x * 255/256 to a multiple of
// 1/256, ties to even). Colours are handed to WebGL as these levels, which
// every rasteriser writes back unchanged.
class ColourQuantiser {
public:
    // 0..255 for a channel value; values outside 0..1 (and NaN) are clamped
    // first.
    static std::uint8_t level(float channel);
};

} // namespace plovin::webgl
