/*
 * Turns both sides of a comparison into one form: triangles and lines in window coordinates, in
 * drawing order. The feedback overload follows the recorded order of kinds and takes lines and
 * polygons from their own arrays, fanning each polygon into triangles. The pipeline overload walks
 * the batch's runs, clips each line to the view volume and checks that every triangle corner is
 * already inside it. It then maps everything through the pipeline's viewport. describe renders a
 * list as text for failure messages.
 */
#include "DrawnPrimitives.h"

#include "FrustumLineClipper.h"

#include <gtest/gtest.h>

#include <sstream>

namespace plovin::test {

namespace {

// Feedback vertices already carry window coordinates, so only the field order changes, with z
// becoming depth.
WindowVertex fromFeedback(const FeedbackVertex& v) {
    return {v.x, v.y, v.z, v.r, v.g, v.b, v.a};
}

// The clip-space position goes through the pipeline's own viewport, so both sides end up in the
// same window space. The colour is copied unchanged.
WindowVertex fromPipeline(const webgl::ClipVertex& v, const webgl::Viewport& viewport) {
    const webgl::Vec3 window = viewport.toWindow(v.position);
    return {window.x, window.y, window.z, v.colour.r, v.colour.g, v.colour.b, v.colour.a};
}

} // namespace

std::vector<DrawnPrimitive> primitivesOf(const FeedbackResult& feedback) {
    std::vector<DrawnPrimitive> primitives;
    std::size_t nextLine = 0;
    std::size_t nextPolygon = 0;
    // order interleaves the kinds, and each cursor indexes its own array. A kind that is neither a
    // line nor a polygon adds nothing.
    for (const FeedbackKind kind : feedback.order) {
        if (kind == FeedbackKind::line) {
            const FeedbackLine& line = feedback.lines[nextLine++];
            primitives.push_back(
                {PrimitiveShape::line, {fromFeedback(line.from), fromFeedback(line.to)}});
        } else if (kind == FeedbackKind::polygon) {
            const auto& corners = feedback.polygons[nextPolygon++].vertices;
            // Fan around corner 0: n corners give n - 2 triangles, e.g. 4 corners give (0,1,2) and
            // (0,2,3). A polygon with fewer than 3 corners gives none.
            for (std::size_t k = 1; k + 1 < corners.size(); ++k) {
                primitives.push_back({PrimitiveShape::triangle,
                                      {fromFeedback(corners[0]), fromFeedback(corners[k]),
                                       fromFeedback(corners[k + 1])}});
            }
        }
    }
    return primitives;
}

std::vector<DrawnPrimitive> primitivesOf(webgl::FixedFunctionPipeline& pipeline) {
    const FrustumLineClipper clipper;
    const webgl::Viewport& viewport = pipeline.viewport();
    std::vector<DrawnPrimitive> primitives;
    const auto& vertices = pipeline.batch().vertices();
    for (const webgl::DrawRun& run : pipeline.batch().runs()) {
        if (run.kind == webgl::PrimitiveKind::lines) {
            // Line runs hold vertex pairs. Copies are taken because clip moves the ends in place,
            // and a line that clips to nothing is dropped, as GL drops it.
            for (std::size_t first = run.first; first < run.first + run.count; first += 2) {
                webgl::ClipVertex from = vertices[first];
                webgl::ClipVertex to = vertices[first + 1];
                if (clipper.clip(from, to)) {
                    primitives.push_back(
                        {PrimitiveShape::line,
                         {fromPipeline(from, viewport), fromPipeline(to, viewport)}});
                }
            }
            continue;
        }
        // Any other run is read as a plain triangle list, three vertices per triangle.
        for (std::size_t first = run.first; first < run.first + run.count; first += 3) {
            DrawnPrimitive triangle;
            for (std::size_t k = first; k < first + 3; ++k) {
                // Cut triangles come out of GL in pieces that cannot be
                // matched one to one; the cases keep their faces in view.
                EXPECT_TRUE(clipper.inside(vertices[k].position))
                    << "a case draws a polygon that leaves the view volume";
                triangle.vertices.push_back(fromPipeline(vertices[k], viewport));
            }
            primitives.push_back(triangle);
        }
    }
    return primitives;
}

// One text line per primitive, giving position, depth and colour for each vertex, so a mismatch
// can be read off a failure message.
std::string describe(const std::vector<DrawnPrimitive>& primitives) {
    std::ostringstream out;
    for (const DrawnPrimitive& p : primitives) {
        out << (p.shape == PrimitiveShape::line ? "line" : "triangle");
        for (const WindowVertex& v : p.vertices) {
            out << " (" << v.x << ", " << v.y << ", " << v.depth << " | " << v.r << ", " << v.g
                << ", " << v.b << ", " << v.a << ")";
        }
        out << "\n";
    }
    return out.str();
}

} // namespace plovin::test
