#include "VertexPacker.h"

#include "ColourQuantiser.h"

#include <cstring>

namespace plovin::webgl {

void VertexPacker::pack(const DrawBatch& batch) {
    const std::vector<ClipVertex>& vertices = batch.vertices();
    packed.resize(vertices.size() * stride);
    std::uint8_t* out = packed.data();
    for (const ClipVertex& v : vertices) {
        const float position[4] = {v.position.x, v.position.y, v.position.z, v.position.w};
        std::memcpy(out + positionOffset, position, sizeof position);
        out[colourOffset + 0] = ColourQuantiser::level(v.colour.r);
        out[colourOffset + 1] = ColourQuantiser::level(v.colour.g);
        out[colourOffset + 2] = ColourQuantiser::level(v.colour.b);
        out[colourOffset + 3] = ColourQuantiser::level(v.colour.a);
        out += stride;
    }
}

} // namespace plovin::webgl
