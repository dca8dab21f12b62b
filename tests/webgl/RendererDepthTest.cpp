// The layer's renderer (WebGlRenderer, compiled here against Mesa through
// the WebGL stand-in of native/webgl/webgl1.h) against Mesa's own
// fixed-function pipeline, on the depth state the program sets: a quad
// drawn red, then drawn again green at the same place and depth. Under the
// program's depth function, GL_LEQUAL, the redraw passes the depth test and
// every red pixel turns green; under GL_LESS (WebGL's and GL's default) it
// fails and the quad stays red. The renderer must leave what Mesa leaves.

#include "CallScript.h"
#include "FixedFunctionPipeline.h"
#include "WebGlRenderer.h"
#include "tests/support/GlTestWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using plovin::test::CallScript;
using plovin::test::GlTestWindow;
using plovin::webgl::FixedFunctionPipeline;
using plovin::webgl::WebGlRenderer;

constexpr int windowWidth = GlTestWindow::defaultWidth;
constexpr int windowHeight = GlTestWindow::defaultHeight;

struct Rgba {
    std::uint8_t r, g, b, a;
};

// How many pixels of the window are pure red and pure green, and the
// colour at its centre.
struct Drawn {
    long red = 0;
    long green = 0;
    Rgba centre{};
};

Drawn readWindow() {
    std::vector<Rgba> pixels(static_cast<std::size_t>(windowWidth) * windowHeight);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_FRONT);
    glReadPixels(0, 0, windowWidth, windowHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    Drawn drawn;
    for (const Rgba& p : pixels) {
        drawn.red += p.r == 255 && p.g == 0 && p.b == 0;
        drawn.green += p.r == 0 && p.g == 255 && p.b == 0;
    }
    drawn.centre =
        pixels[static_cast<std::size_t>(windowHeight / 2) * windowWidth + windowWidth / 2];
    return drawn;
}

// The program's projection (90 degrees, 1.5 to 1000) and a quad of side 6
// facing the eye, 8 ahead, in one colour.
CallScript view() {
    CallScript s;
    s.viewport(0, 0, windowWidth, windowHeight)
        .matrixMode(GL_PROJECTION)
        .loadIdentity()
        .perspective(90.0, 1.0, 1.5, 1000.0)
        .matrixMode(GL_MODELVIEW)
        .loadIdentity();
    return s;
}

CallScript quad(float r, float g, float b) {
    CallScript s;
    s.colour(r, g, b)
        .begin(GL_POLYGON)
        .vertex(-3, -3, -8)
        .vertex(3, -3, -8)
        .vertex(3, 3, -8)
        .vertex(-3, 3, -8)
        .end();
    return s;
}

Drawn drawnByMesa(GLenum depthFunction) {
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(depthFunction);
    view().then(quad(1, 0, 0)).then(quad(0, 1, 0)).playOnGl();
    return readWindow();
}

// As the layer's entry points do: the pipeline collects each quad, the
// renderer draws it; clearing and the depth state go to the renderer. The
// context is first left with the other function, so that what is drawn
// depends only on what the renderer passes on (a fresh WebGL context has
// GL_LESS).
Drawn drawnByTheLayer(GLenum depthFunction) {
    glDepthFunc(depthFunction == GL_LESS ? GL_LEQUAL : GL_LESS);
    WebGlRenderer renderer;
    renderer.viewport(0, 0, windowWidth, windowHeight);
    renderer.clearColour(0, 0, 0, 0);
    renderer.clearDepth(1.0);
    renderer.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    renderer.depthTest(true);
    renderer.depthFunction(depthFunction);
    FixedFunctionPipeline pipeline;
    view().playOn(pipeline);
    for (const CallScript& drawing : {quad(1, 0, 0), quad(0, 1, 0)}) {
        drawing.playOn(pipeline);
        renderer.draw(pipeline.batch());
        pipeline.batch().clear();
    }
    return readWindow();
}

class RendererDepth : public ::testing::Test {
protected:
    GlTestWindow window;
};

TEST_F(RendererDepth, CoplanarRedrawShowsUnderLessOrEqualAsOnMesa) {
    const Drawn mesa = drawnByMesa(GL_LEQUAL);
    ASSERT_GT(mesa.green, 10000) << "Mesa drew no green quad";
    EXPECT_EQ(mesa.red, 0);
    const Drawn layer = drawnByTheLayer(GL_LEQUAL);
    EXPECT_EQ(layer.red, 0) << "the redraw at equal depth did not pass: not LEQUAL";
    EXPECT_EQ(layer.green, mesa.green);
    EXPECT_EQ(layer.centre.g, 255);
}

TEST_F(RendererDepth, CoplanarRedrawIsHiddenUnderLessAsOnMesa) {
    const Drawn mesa = drawnByMesa(GL_LESS);
    ASSERT_GT(mesa.red, 10000) << "Mesa drew no red quad";
    EXPECT_EQ(mesa.green, 0);
    const Drawn layer = drawnByTheLayer(GL_LESS);
    EXPECT_EQ(layer.green, 0);
    EXPECT_EQ(layer.red, mesa.red);
    EXPECT_EQ(layer.centre.r, 255);
}

} // namespace
