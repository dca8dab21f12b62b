#pragma once

// Records what GL really draws, through feedback mode.
//
//     plovin::test::FeedbackView view(256.0f); // object x, y in -256..256
//     auto drawn = plovin::test::captureFeedback(GL_3D_COLOR, [] { Grid().draw(200, 5); });
//     for (const auto& line : drawn.lines) { ... view.toObject(line.from) ... }
//
// Feedback vertices come in window coordinates, after the model-view and
// projection transforms, clipping and the viewport. FeedbackView sets up an
// orthographic projection and a viewport for which window coordinates are the
// eye coordinates shifted by `half` (x, y) and a depth from which the eye z
// can be recovered; toObject() undoes that. With an identity model-view (the
// view leaves one loaded) eye coordinates are object coordinates. Anything
// outside the cube of side 2 * half around the origin is clipped away.
//
// Needs a current context (GlTestWindow). The draw callable may be run more
// than once if the first buffer overflows, so it should draw the same thing
// every time.

#include <GL/gl.h>
#include <functional>
#include <vector>

namespace plovin::test {

struct FeedbackVertex {
    float x = 0, y = 0, z = 0;
    // Only filled for GL_3D_COLOR; RGBA.
    float r = 0, g = 0, b = 0, a = 0;
};

struct FeedbackLine {
    FeedbackVertex from;
    FeedbackVertex to;
};

struct FeedbackPolygon {
    std::vector<FeedbackVertex> vertices;
};

enum class FeedbackKind { point, line, polygon };

struct FeedbackResult {
    std::vector<FeedbackVertex> points;
    // GL_LINE_TOKEN and GL_LINE_RESET_TOKEN alike, in drawing order.
    std::vector<FeedbackLine> lines;
    std::vector<FeedbackPolygon> polygons;
    // The kind of every point, line and polygon above, in drawing order.
    std::vector<FeedbackKind> order;
};

// Runs draw() in GL_FEEDBACK render mode with the given vertex type
// (GL_3D or GL_3D_COLOR) and parses the buffer. Throws
// std::runtime_error for an unsupported type or a stream it cannot parse.
FeedbackResult captureFeedback(GLenum type, const std::function<void()>& draw);

// An orthographic view in which window coordinates map back to eye
// coordinates exactly (see above).
class FeedbackView {
public:
    // Sets the viewport, loads the projection and leaves an identity
    // model-view matrix selected.
    explicit FeedbackView(float half);

    FeedbackVertex toObject(const FeedbackVertex& window) const;

private:
    float half;
};

} // namespace plovin::test
