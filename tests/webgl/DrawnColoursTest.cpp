// Colours as Mesa writes them into an 8-bit framebuffer, against the
// rounding and flat shading the web build's layer applies before WebGL
// draws: read back from real Mesa (llvmpipe) on Xvfb. And the layer's
// renderer itself (WebGlRenderer, compiled here against Mesa through the
// WebGL stand-in of native/webgl/webgl1.h) against Mesa's fixed-function
// pipeline on the depth state the program sets.

#include "CallScript.h"
#include "ColourQuantiser.h"
#include "FixedFunctionPipeline.h"
#include "WebGlRenderer.h"
#include "tests/support/GlTestWindow.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace {

using plovin::test::CallScript;
using plovin::test::GlTestWindow;
using plovin::webgl::ColourQuantiser;
using plovin::webgl::FixedFunctionPipeline;
using plovin::webgl::WebGlRenderer;

constexpr int windowWidth = GlTestWindow::defaultWidth;
constexpr int windowHeight = GlTestWindow::defaultHeight;

struct Rgba {
    std::uint8_t r, g, b, a;
};

std::vector<Rgba> readWindow() {
    std::vector<Rgba> pixels(static_cast<std::size_t>(windowWidth) * windowHeight);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_FRONT);
    glReadPixels(0, 0, windowWidth, windowHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Pixel (x, y) maps to window coordinates (x, y): points land on pixels.
void pixelView() {
    glViewport(0, 0, windowWidth, windowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, windowWidth, 0, windowHeight);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Channel values around every level boundary (k + 0.5) / 255, a float
// above and below it, the levels themselves, the program's colours and
// random values.
std::vector<float> channelValues() {
    std::vector<float> values = {0.7f, 0.95f, 0.1f, 0.5f, 0.0f, 1.0f};
    for (int k = 0; k < 256; ++k) {
        const float level = static_cast<float>(k) / 255.0f;
        const float boundary = (static_cast<float>(k) + 0.5f) / 255.0f;
        values.insert(values.end(), {level, boundary, std::nextafter(boundary, 0.0f),
                                     std::nextafter(boundary, 1.0f)});
    }
    std::mt19937 random(19);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int k = 0; k < 2000; ++k) {
        values.push_back(unit(random));
    }
    return values;
}

class DrawnColours : public ::testing::Test {
protected:
    GlTestWindow window;
};

TEST_F(DrawnColours, LevelsMatchWhatMesaStoresForEachChannelValue) {
    const std::vector<float> values = channelValues();
    ASSERT_LE(values.size(), static_cast<std::size_t>(windowWidth) * windowHeight);
    pixelView();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBegin(GL_POINTS);
    for (std::size_t k = 0; k < values.size(); ++k) {
        const auto x = static_cast<float>(k % windowWidth) + 0.5f;
        const auto y = static_cast<float>(k / windowWidth) + 0.5f;
        // The same value in red, its complement in green: both directions of
        // rounding in one pixel.
        glColor3f(values[k], 1.0f - values[k], values[k]);
        glVertex2f(x, y);
    }
    glEnd();
    const std::vector<Rgba> pixels = readWindow();
    for (std::size_t k = 0; k < values.size(); ++k) {
        SCOPED_TRACE(::testing::Message() << "value " << values[k]);
        EXPECT_EQ(pixels[k].r, ColourQuantiser::level(values[k]));
        EXPECT_EQ(pixels[k].g, ColourQuantiser::level(1.0f - values[k]));
    }
}

TEST_F(DrawnColours, FloorGreyOfTheProgramLandsOnTheSameLevelAsOnMesa) {
    // The program's projection and first eye, its floor lines in 0.7 grey
    // over the 0.95 background: every drawn pixel must hold the level the
    // layer hands to WebGL, wherever the line's colour was interpolated.
    glViewport(0, 0, windowWidth, windowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(90.0, 1.0, 1.5, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, -10, 0);
    glClearColor(0.95f, 0.95f, 0.95f, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(0.7f, 0.7f, 0.7f);
    glBegin(GL_LINES);
    for (int at = -200; at < 200; at += 5) {
        glVertex3f(-200, 0, static_cast<float>(at));
        glVertex3f(200, 0, static_cast<float>(at));
        glVertex3f(static_cast<float>(at), 0, -200);
        glVertex3f(static_cast<float>(at), 0, 200);
    }
    glEnd();
    std::map<int, int> levels;
    for (const Rgba& p : readWindow()) {
        ASSERT_TRUE(p.r == p.g && p.g == p.b);
        ++levels[p.r];
    }
    const int background = ColourQuantiser::level(0.95f);
    const int grey = ColourQuantiser::level(0.7f);
    EXPECT_EQ(grey, 178);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_GT(levels[background], 0);
    EXPECT_GT(levels[grey], 0);
}

// With identity matrices object coordinates are normalised device
// coordinates: a flat-shaded square in the middle, four colours at its
// corners, and a flat-shaded line below it, red to blue.
CallScript flatShadedSquareAndLine() {
    CallScript s;
    s.viewport(0, 0, windowWidth, windowHeight)
        .matrixMode(GL_PROJECTION)
        .loadIdentity()
        .matrixMode(GL_MODELVIEW)
        .loadIdentity()
        .shadeModel(GL_FLAT)
        .begin(GL_POLYGON)
        .colour(0.2f, 0.6f, 1.0f)
        .vertex(-0.5f, -0.5f, 0)
        .colour(1, 0, 0)
        .vertex(0.5f, -0.5f, 0)
        .colour(0, 1, 0)
        .vertex(0.5f, 0.5f, 0)
        .colour(1, 1, 1)
        .vertex(-0.5f, 0.5f, 0)
        .end()
        .begin(GL_LINES)
        .colour(1, 0, 0)
        .vertex(-0.5f, -0.8f, 0)
        .colour(0.4f, 0.3f, 0.9f)
        .vertex(0.5f, -0.8f, 0)
        .end();
    return s;
}

bool sameLevels(const Rgba& pixel, const plovin::webgl::Colour& colour) {
    return pixel.r == ColourQuantiser::level(colour.r) &&
           pixel.g == ColourQuantiser::level(colour.g) &&
           pixel.b == ColourQuantiser::level(colour.b);
}

TEST_F(DrawnColours, FlatShadingTakesThePolygonsFirstAndTheLinesSecondColourAsMesaDoes) {
    const CallScript calls = flatShadedSquareAndLine();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    calls.playOnGl();
    const std::vector<Rgba> pixels = readWindow();
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * windowWidth + x]; };
    // The square's middle, and the line's middle: y = -0.8 is window row 76.
    const Rgba square = at(windowWidth / 2, windowHeight / 2);
    const Rgba line = at(windowWidth / 2, 76);

    FixedFunctionPipeline pipeline;
    calls.playOn(pipeline);
    const auto& runs = pipeline.batch().runs();
    const auto& vertices = pipeline.batch().vertices();
    ASSERT_EQ(runs.size(), 2u);
    ASSERT_EQ(runs[0].count, 6u);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_TRUE(sameLevels(square, vertices[k].colour)) << "triangle vertex " << k;
    }
    ASSERT_EQ(runs[1].count, 2u);
    EXPECT_TRUE(sameLevels(line, vertices[6].colour));
    EXPECT_TRUE(sameLevels(line, vertices[7].colour));
}

// A quad drawn red, then drawn again green at the same place and depth,
// with the program's projection. Under the program's depth function,
// GL_LEQUAL, the redraw passes the depth test and every red pixel turns
// green; under GL_LESS (WebGL's and GL's default) it fails and the quad
// stays red. The layer's renderer must leave what Mesa leaves.
struct CoplanarRedraw {
    long red = 0;
    long green = 0;
};

CoplanarRedraw redAndGreenPixels() {
    CoplanarRedraw drawn;
    for (const Rgba& p : readWindow()) {
        drawn.red += p.r == 255 && p.g == 0 && p.b == 0;
        drawn.green += p.r == 0 && p.g == 255 && p.b == 0;
    }
    return drawn;
}

CallScript programProjection() {
    CallScript s;
    s.viewport(0, 0, windowWidth, windowHeight)
        .matrixMode(GL_PROJECTION)
        .loadIdentity()
        .perspective(90.0, 1.0, 1.5, 1000.0)
        .matrixMode(GL_MODELVIEW)
        .loadIdentity();
    return s;
}

// A quad of side 6 facing the eye, 8 ahead, in one colour.
CallScript quadAhead(float r, float g, float b) {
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

CoplanarRedraw coplanarRedrawOnMesa(GLenum depthFunction) {
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(depthFunction);
    programProjection().then(quadAhead(1, 0, 0)).then(quadAhead(0, 1, 0)).playOnGl();
    return redAndGreenPixels();
}

// As the layer's entry points do: the pipeline collects each quad, the
// renderer draws it; clearing and the depth state go to the renderer. The
// context is first left with the other function, so that what is drawn
// depends only on what the renderer passes on (a fresh WebGL context has
// GL_LESS).
CoplanarRedraw coplanarRedrawByTheLayer(GLenum depthFunction) {
    glDepthFunc(depthFunction == GL_LESS ? GL_LEQUAL : GL_LESS);
    WebGlRenderer renderer;
    renderer.viewport(0, 0, windowWidth, windowHeight);
    renderer.clearColour(0, 0, 0, 0);
    renderer.clearDepth(1.0);
    renderer.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    renderer.depthTest(true);
    renderer.depthFunction(depthFunction);
    FixedFunctionPipeline pipeline;
    programProjection().playOn(pipeline);
    for (const CallScript& drawing : {quadAhead(1, 0, 0), quadAhead(0, 1, 0)}) {
        drawing.playOn(pipeline);
        renderer.draw(pipeline.batch());
        pipeline.batch().clear();
    }
    return redAndGreenPixels();
}

TEST_F(DrawnColours, CoplanarRedrawShowsUnderLessOrEqualFromTheRendererAsOnMesa) {
    const CoplanarRedraw mesa = coplanarRedrawOnMesa(GL_LEQUAL);
    ASSERT_GT(mesa.green, 10000) << "Mesa drew no green quad";
    EXPECT_EQ(mesa.red, 0);
    const CoplanarRedraw layer = coplanarRedrawByTheLayer(GL_LEQUAL);
    EXPECT_EQ(layer.red, 0) << "the redraw at equal depth did not pass: not LEQUAL";
    EXPECT_EQ(layer.green, mesa.green);
}

TEST_F(DrawnColours, CoplanarRedrawIsHiddenUnderLessFromTheRendererAsOnMesa) {
    const CoplanarRedraw mesa = coplanarRedrawOnMesa(GL_LESS);
    ASSERT_GT(mesa.red, 10000) << "Mesa drew no red quad";
    EXPECT_EQ(mesa.green, 0);
    const CoplanarRedraw layer = coplanarRedrawByTheLayer(GL_LESS);
    EXPECT_EQ(layer.green, 0) << "the redraw at equal depth passed: not LESS";
    EXPECT_EQ(layer.red, mesa.red);
}

} // namespace
