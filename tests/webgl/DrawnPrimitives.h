#pragma once

// The triangles and lines of one drawing in window coordinates, in drawing
// order, from either side of the comparison: GL's feedback buffer (polygons
// cut into fans, as the pipeline cuts them) or the pipeline's batch (clip
// coordinates clipped to the view volume, as the rasteriser clips them, and
// taken through its viewport).

#include "FixedFunctionPipeline.h"
#include "tests/support/FeedbackCapture.h"

#include <string>
#include <vector>

namespace plovin::test {

struct WindowVertex {
    float x = 0, y = 0, depth = 0;
    float r = 0, g = 0, b = 0, a = 0;
};

enum class PrimitiveShape { triangle, line };

struct DrawnPrimitive {
    PrimitiveShape shape = PrimitiveShape::triangle;
    std::vector<WindowVertex> vertices;
};

std::vector<DrawnPrimitive> primitivesOf(const FeedbackResult& feedback);
std::vector<DrawnPrimitive> primitivesOf(webgl::FixedFunctionPipeline& pipeline);

std::string describe(const std::vector<DrawnPrimitive>& primitives);

} // namespace plovin::test
