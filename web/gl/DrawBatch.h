#pragma once

#include "Vectors.h"

#include <cstddef>
#include <vector>

namespace plovin::webgl {

// A vertex ready for the rasteriser: clip coordinates and its lit or
// current colour.
struct ClipVertex {
    Vec4 position;
    Colour colour;
};

enum class PrimitiveKind { triangles, lines };

// Consecutive vertices of one kind: one draw call.
struct DrawRun {
    PrimitiveKind kind;
    std::size_t first;
    std::size_t count;
};

// The primitives of a frame, waiting to be drawn: all vertices in one array,
// in drawing order, cut into runs of one kind. Primitives of the same kind
// that follow each other share a run, so a frame of floor lines and model
// polygons is two draw calls; the order between lines and triangles is kept,
// which matters where depths tie (GL_LEQUAL lets the later one win).
class DrawBatch {
public:
    void addTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c);
    void addLine(const ClipVertex& from, const ClipVertex& to);

    const std::vector<ClipVertex>& vertices() const { return stored; }
    const std::vector<DrawRun>& runs() const { return runList; }
    bool empty() const { return stored.empty(); }
    // Forgets the primitives and keeps the memory for the next frame.
    void clear();

private:
    void startOrExtendRun(PrimitiveKind kind, std::size_t count);

    std::vector<ClipVertex> stored;
    std::vector<DrawRun> runList;
};

} // namespace plovin::webgl
