#pragma once

#include "DrawBatch.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plovin::webgl {

// Lays the batch's vertices out for one vertex buffer: per vertex the clip
// position as four floats, then the colour as four 8-bit levels (rounded
// by ColourQuantiser), read by the shader as normalised bytes.
class VertexPacker {
public:
    static constexpr std::size_t positionOffset = 0;
    static constexpr std::size_t colourOffset = 4 * sizeof(float);
    static constexpr std::size_t stride = colourOffset + 4;

    // Packs every vertex of the batch, in order, into bytes() (replacing
    // what was there).
    void pack(const DrawBatch& batch);
    const std::vector<std::uint8_t>& bytes() const { return packed; }

private:
    std::vector<std::uint8_t> packed;
};

} // namespace plovin::webgl
