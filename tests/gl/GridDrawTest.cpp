/*
 * Tests Grid::draw by capturing what it sends to GL in feedback mode, mapping each captured line
 * back to object coordinates through FeedbackView, and comparing the result with a grid worked out
 * independently by expectedGrid. Each test gets a fresh GlTestWindow and view from the GridDrawing
 * fixture. The parameterised suites cover extents that are not a multiple of the spacing and a
 * spacing beyond the extent. They also cover degenerate inputs, which must draw nothing yet still
 * leave lighting switched on.
 */
#include "scene/Grid.h"
#include "tests/support/FeedbackCapture.h"
#include "tests/support/GlTestWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using plovin::test::captureFeedback;
using plovin::test::FeedbackResult;
using plovin::test::FeedbackVertex;
using plovin::test::FeedbackView;
using plovin::test::GlTestWindow;

// Large enough that nothing of a 200-unit grid is clipped.
constexpr float viewHalf = 256.0f;
// Captured positions come back through projection and viewport, so they are compared within this
// tolerance rather than exactly.
constexpr float coordinateTolerance = 1e-3f;

struct Segment {
    FeedbackVertex from;
    FeedbackVertex to;
};

class GridDrawing : public ::testing::Test {
protected:
    GlTestWindow window;
    FeedbackView view{viewHalf};

    // Captures in GL_3D_COLOR mode and maps both ends of each line back to object space; the floor
    // must emit lines only, so any point or polygon fails the test here.
    std::vector<Segment> drawGrid(int extent, int spacing) {
        const FeedbackResult drawn =
            captureFeedback(GL_3D_COLOR, [&] { Grid().draw(extent, spacing); });
        EXPECT_TRUE(drawn.polygons.empty());
        EXPECT_TRUE(drawn.points.empty());
        std::vector<Segment> segments;
        for (const auto& line : drawn.lines) {
            segments.push_back({view.toObject(line.from), view.toObject(line.to)});
        }
        return segments;
    }
};

void expectAt(const FeedbackVertex& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, coordinateTolerance);
    EXPECT_NEAR(v.y, y, coordinateTolerance);
    EXPECT_NEAR(v.z, z, coordinateTolerance);
}

// Lines parallel to x at z = -extent, -extent + spacing, ... below extent,
// then lines parallel to z at the same x positions.
std::vector<Segment> expectedGrid(int extent, int spacing) {
    // The same loops as the floor's, counted in int; for (7, 3) they give z = -7, -4, -1, 2, 5,
    // then stop at 8, so ten segments.
    std::vector<Segment> segments;
    const auto edge = static_cast<float>(extent);
    for (int i = -extent; i < extent; i += spacing) {
        const auto at = static_cast<float>(i);
        segments.push_back({{-edge, 0, at}, {edge, 0, at}});
    }
    for (int j = -extent; j < extent; j += spacing) {
        const auto at = static_cast<float>(j);
        segments.push_back({{at, 0, -edge}, {at, 0, edge}});
    }
    return segments;
}

// The size is asserted first so that indexing `expected` stays in range; SCOPED_TRACE tags each
// failure with its segment index.
void expectSegments(const std::vector<Segment>& drawn, const std::vector<Segment>& expected) {
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        SCOPED_TRACE(::testing::Message() << "segment " << k);
        expectAt(drawn[k].from, expected[k].from.x, expected[k].from.y, expected[k].from.z);
        expectAt(drawn[k].to, expected[k].to.x, expected[k].to.y, expected[k].to.z);
    }
}

TEST_F(GridDrawing, FloorOfTheFrameHasEightyLinesEachWayAndNoneAtTheFarEdge) {
    // From -200 in steps of 5 below 200 gives 80 positions each way, 160 segments, the last at
    // 195.
    const std::vector<Segment> drawn = drawGrid(200, 5);
    ASSERT_EQ(drawn.size(), 160u);
    expectSegments(drawn, expectedGrid(200, 5));
    // First and last of each direction, spelled out.
    expectAt(drawn[0].from, -200, 0, -200);
    expectAt(drawn[0].to, 200, 0, -200);
    expectAt(drawn[79].from, -200, 0, 195);
    expectAt(drawn[80].from, -200, 0, -200);
    expectAt(drawn[80].to, -200, 0, 200);
    expectAt(drawn[159].from, 195, 0, -200);
    for (const Segment& s : drawn) {
        // Lines along x have the same z at both ends; the rest run along z.
        const bool alongX = std::fabs(s.from.z - s.to.z) < coordinateTolerance;
        if (alongX) {
            EXPECT_LT(s.from.z, 200.0f - coordinateTolerance) << "line at z = +200";
        } else {
            EXPECT_LT(s.from.x, 200.0f - coordinateTolerance) << "line at x = +200";
        }
    }
}

TEST_F(GridDrawing, LinesAreFlatGreyWithLightingOffAndLightingIsOnAfterwards) {
    // Lighting left on from a previous frame must not tint the lines.
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT1);
    const FeedbackResult drawn = captureFeedback(GL_3D_COLOR, [] { Grid().draw(200, 5); });
    ASSERT_FALSE(drawn.lines.empty());
    for (const auto& line : drawn.lines) {
        for (const FeedbackVertex& v : {line.from, line.to}) {
            EXPECT_NEAR(v.r, 0.7f, 1e-3f);
            EXPECT_NEAR(v.g, 0.7f, 1e-3f);
            EXPECT_NEAR(v.b, 0.7f, 1e-3f);
        }
    }
    // The grid sets its grey with glColor3f and never resets it, so the current colour is still
    // 0.7 after drawing.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_NEAR(colour[0], 0.7f, 1e-6f);
    EXPECT_NEAR(colour[1], 0.7f, 1e-6f);
    EXPECT_NEAR(colour[2], 0.7f, 1e-6f);
}

struct GridCase {
    int extent;
    int spacing;
};

std::string gridCaseName(const ::testing::TestParamInfo<GridCase>& info) {
    // Test names take only letters, digits and underscores, so a sign is spelt out: {-10, 5}
    // becomes "extentminus10spacing5".
    auto word = [](int n) { return (n < 0 ? "minus" : "") + std::to_string(n < 0 ? -n : n); };
    return "extent" + word(info.param.extent) + "spacing" + word(info.param.spacing);
}

class GridShapes : public GridDrawing, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridShapes, DrawsFromMinusExtentUpToTheLastLineBelowExtent) {
    const GridCase c = GetParam();
    expectSegments(drawGrid(c.extent, c.spacing), expectedGrid(c.extent, c.spacing));
}

// {200, 1} yields 400 lines each way, 800 segments.
INSTANTIATE_TEST_SUITE_P(Extents, GridShapes,
                         ::testing::Values(GridCase{7, 3},   // not a multiple: -7, -4, -1, 2, 5
                                           GridCase{10, 10}, // one line each way
                                           GridCase{1, 5},   // spacing beyond the extent
                                           GridCase{200, 1}),
                         gridCaseName);

class GridWithNothingToDraw : public GridDrawing, public ::testing::WithParamInterface<GridCase> {};

// An empty extent draws nothing; a spacing of zero or less would never reach
// the far edge, so it also draws nothing rather than hanging. Either way the
// lighting for the models is on afterwards.
TEST_P(GridWithNothingToDraw, DrawsNoLineAndStillSwitchesLightingOn) {
    // Lighting is switched off first so that the check below shows draw itself turns it on; an
    // empty glBegin/glEnd pair must raise no GL error.
    const GridCase c = GetParam();
    glDisable(GL_LIGHTING);
    EXPECT_TRUE(drawGrid(c.extent, c.spacing).empty());
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// {0, 5} starts at 0, which is not below 0; {-10, 5} starts at 10, which is not below -10; the
// last two fail the spacing guard.
INSTANTIATE_TEST_SUITE_P(Degenerate, GridWithNothingToDraw,
                         ::testing::Values(GridCase{0, 5}, GridCase{-10, 5}, GridCase{200, 0},
                                           GridCase{200, -5}),
                         gridCaseName);

} // namespace
