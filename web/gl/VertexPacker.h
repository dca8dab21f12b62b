#pragma once

#include "DrawBatch.h"

#include <cstddef>
#include <vector>

namespace plovin::webgl {

// Lays the batch's vertices out for one vertex buffer: per vertex the clip
// position, then the colour, four floats each.
//
// A primitive of one colour (the floor's lines, a face lit alike at every
// corner) gets that colour as an exact 8-bit level (ColourQuantiser), so the
// browser's rasteriser stores the level the desktop stores even where the
// colour lies halfway between two levels, as the floor's 0.7 grey does.
// Colours that vary across a primitive stay as they are and are rounded per
// pixel after interpolation, as on the desktop.
class VertexPacker {
public:
    static constexpr std::size_t floatsPerVertex = 8;
    static constexpr std::size_t positionOffset = 0;
    static constexpr std::size_t colourOffset = 4 * sizeof(float);
    static constexpr std::size_t stride = floatsPerVertex * sizeof(float);

    // Packs every vertex of the batch, in order, into floats() (replacing
    // what was there).
    void pack(const DrawBatch& batch);
    const std::vector<float>& floats() const { return packed; }

private:
    void packPrimitive(const ClipVertex* first, std::size_t count);

    std::vector<float> packed;
};

} // namespace plovin::webgl
