/*
 * Runs a draw callable in GL feedback mode and turns the float stream GL returns into points,
 * lines and polygons. captureFeedback picks the vertex layout before any GL call, so an
 * unsupported type throws without touching render mode, then retries with doubled buffers until
 * the stream fits. parse walks the stream with a TokenReader, which hands out floats strictly in
 * order and throws if a token runs past the count GL reported. FeedbackView sets up the projection
 * that toObject later inverts.
 */
#include "tests/support/FeedbackCapture.h"

#include <cstddef>
#include <stdexcept>

namespace plovin::test {

namespace {

// Large enough for a few thousand polygons; grows on overflow.
constexpr std::size_t initialBufferFloats = std::size_t{1} << 20;
// Sizes tried are 2^20, 2^21 and so on up to 2^26 floats: seven attempts before captureFeedback
// gives up.
constexpr std::size_t maximumBufferFloats = std::size_t{1} << 26;

// What follows x, y and z in each feedback vertex.
enum class VertexLayout { position, positionAndColour };

VertexLayout layoutOf(GLenum type) {
    switch (type) {
    case GL_3D:
        return VertexLayout::position;
    case GL_3D_COLOR:
        return VertexLayout::positionAndColour;
    default:
        throw std::runtime_error("unsupported feedback type");
    }
}

class TokenReader {
public:
    // Keeps a reference to the buffer, so the vector must outlive the reader; count is what
    // glRenderMode reported, and floats past it are never read although the vector is larger.
    TokenReader(const std::vector<GLfloat>& values, std::size_t count, VertexLayout vertexLayout)
        : buffer(values), used(count), layout(vertexLayout) {}

    bool done() const { return next >= used; }

    float value() {
        if (next >= used) {
            throw std::runtime_error("feedback stream ends inside a token");
        }
        return buffer[next++];
    }

    // Consumes three floats for GL_3D and seven for GL_3D_COLOR; with GL_3D the colour fields keep
    // their zero defaults.
    FeedbackVertex vertex() {
        FeedbackVertex v;
        v.x = value();
        v.y = value();
        v.z = value();
        if (layout == VertexLayout::positionAndColour) {
            v.r = value();
            v.g = value();
            v.b = value();
            v.a = value();
        }
        return v;
    }

    // Bitmap and pixel tokens carry one vertex each.
    void skipVertex() { vertex(); }

private:
    const std::vector<GLfloat>& buffer;
    std::size_t used;
    VertexLayout layout;
    std::size_t next = 0;
};

FeedbackResult parse(const std::vector<GLfloat>& buffer, std::size_t used, VertexLayout layout) {
    FeedbackResult result;
    TokenReader reader(buffer, used, layout);
    while (!reader.done()) {
        // GL stores each token as a float, so casting it back gives the token constant.
        const auto token = static_cast<GLenum>(reader.value());
        switch (token) {
        case GL_POINT_TOKEN:
            result.points.push_back(reader.vertex());
            result.order.push_back(FeedbackKind::point);
            break;
        case GL_LINE_TOKEN:
        case GL_LINE_RESET_TOKEN: {
            FeedbackLine line;
            line.from = reader.vertex();
            line.to = reader.vertex();
            result.lines.push_back(line);
            result.order.push_back(FeedbackKind::line);
            break;
        }
        case GL_POLYGON_TOKEN: {
            // The vertex count comes before the vertices: a triangle with GL_3D takes 1 + 1 + 9 =
            // 11 floats.
            const auto count = static_cast<int>(reader.value());
            FeedbackPolygon polygon;
            for (int i = 0; i < count; ++i) {
                polygon.vertices.push_back(reader.vertex());
            }
            result.polygons.push_back(polygon);
            result.order.push_back(FeedbackKind::polygon);
            break;
        }
        case GL_BITMAP_TOKEN:
        case GL_DRAW_PIXEL_TOKEN:
        case GL_COPY_PIXEL_TOKEN:
            // Read only to stay aligned with the stream; these tokens appear neither in a list nor
            // in order.
            reader.skipVertex();
            break;
        case GL_PASS_THROUGH_TOKEN:
            reader.value(); // the marker's value; no test places markers
            break;
        default:
            throw std::runtime_error("unknown feedback token");
        }
    }
    return result;
}

} // namespace

FeedbackResult captureFeedback(GLenum type, const std::function<void()>& draw) {
    const VertexLayout layout = layoutOf(type);
    for (std::size_t size = initialBufferFloats; size <= maximumBufferFloats; size *= 2) {
        std::vector<GLfloat> buffer(size);
        glFeedbackBuffer(static_cast<GLsizei>(size), type, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        // A negative count means the buffer overflowed; the next pass draws again into a buffer
        // twice as large.
        const GLint used = glRenderMode(GL_RENDER);
        if (used >= 0) {
            return parse(buffer, static_cast<std::size_t>(used), layout);
        }
    }
    throw std::runtime_error("feedback buffer overflow");
}

FeedbackView::FeedbackView(float halfSize) : half(halfSize) {
    const auto side = static_cast<GLsizei>(2.0f * half);
    glViewport(0, 0, side, side);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-half, half, -half, half, -half, half);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

FeedbackVertex FeedbackView::toObject(const FeedbackVertex& window) const {
    FeedbackVertex eye = window;
    // With a viewport of side 2 * half and x, y in -half..half, window x is eye x + half, so
    // subtracting half recovers it.
    eye.x = window.x - half;
    eye.y = window.y - half;
    // glOrtho with near -half and far +half maps eye z = +half to depth 0
    // and eye z = -half to depth 1.
    eye.z = half * (1.0f - 2.0f * window.z);
    return eye;
}

} // namespace plovin::test
