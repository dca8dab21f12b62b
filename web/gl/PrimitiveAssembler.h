#pragma once

#include "DrawBatch.h"
#include "GlEnums.h"
#include "NearPlaneClipper.h"

#include <vector>

namespace plovin::webgl {

// Turns the vertices between glBegin and glEnd into the batch's triangles and
// lines: GL_POLYGON as a fan around its first vertex (drawn as its outline in
// GL_LINE polygon mode), GL_LINES as pairs, each line cut at the near plane.
// With flat shading every vertex takes the colour GL picks for the
// primitive: a polygon's first vertex, a line's second.
class PrimitiveAssembler {
public:
    explicit PrimitiveAssembler(DrawBatch& output);

    // False (and nothing is drawn until the next begin) for a mode other
    // than GL_POLYGON or GL_LINES.
    bool begin(GlEnum mode);
    void add(const ClipVertex& vertex);
    // Draws the open polygon; an unpaired last line vertex is dropped, as GL
    // drops it.
    void end();

    // GL_FILL or GL_LINE; false for another mode (nothing changes).
    bool setPolygonMode(GlEnum mode);
    void setFlatShading(bool flat) { flatShading = flat; }

private:
    enum class Open { nothing, polygon, lines };

    // Cuts the line at the near plane and adds what is left of it.
    void emitLine(ClipVertex from, ClipVertex to);
    void emitPolygon();

    DrawBatch& batch;
    NearPlaneClipper clipper;
    Open open = Open::nothing;
    std::vector<ClipVertex> pending;
    bool outlinePolygons = false;
    bool flatShading = false;
};

} // namespace plovin::webgl
