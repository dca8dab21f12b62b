/*
 * Walks the batch run by run, slicing each run into lines of two or triangles of three vertices,
 * and appends eight floats per vertex to packed. Colours are snapped to exact 8-bit levels only
 * when every vertex of that primitive has the same colour.
 */
#include "VertexPacker.h"

#include "ColourQuantiser.h"

#include <algorithm>

namespace plovin::webgl {

namespace {

bool sameColour(const Colour& a, const Colour& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

float exactLevel(float channel) {
    // Divides the quantiser's level by 255, giving a channel value that is a whole number of 1/255
    // steps.
    return static_cast<float>(ColourQuantiser::level(channel)) / 255.0f;
}

} // namespace

void VertexPacker::pack(const DrawBatch& batch) {
    packed.clear();
    packed.reserve(batch.vertices().size() * floatsPerVertex);
    for (const DrawRun& run : batch.runs()) {
        const std::size_t size = run.kind == PrimitiveKind::lines ? 2 : 3;
        // Vertices past the last whole primitive of a run are not packed.
        for (std::size_t first = run.first; first + size <= run.first + run.count; first += size) {
            packPrimitive(&batch.vertices()[first], size);
        }
    }
}

void VertexPacker::packPrimitive(const ClipVertex* first, std::size_t count) {
    const Colour& colour = first[0].colour;
    // Uses exact float equality, so colours differing in any bit leave the primitive with its raw
    // colours.
    const bool uniform = std::all_of(
        first, first + count, [&](const ClipVertex& v) { return sameColour(v.colour, colour); });
    for (const ClipVertex* v = first; v != first + count; ++v) {
        const Vec4& p = v->position;
        const Colour& c = v->colour;
        if (uniform) {
            packed.insert(packed.end(), {p.x, p.y, p.z, p.w, exactLevel(c.r), exactLevel(c.g),
                                         exactLevel(c.b), exactLevel(c.a)});
        } else {
            packed.insert(packed.end(), {p.x, p.y, p.z, p.w, c.r, c.g, c.b, c.a});
        }
    }
}

} // namespace plovin::webgl
