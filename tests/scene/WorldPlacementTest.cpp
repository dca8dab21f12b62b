// Where the world really puts its three models, seen through GL feedback
// mode on Mesa: each slot is loaded with a one-triangle model of its own
// shape, and the drawn corners must be the triangle moved by that slot's
// rotations (innermost last) and translation, on top of the camera matrix.

#include "scene/ModelNames.h"
#include "scene/World.h"
#include "tests/support/FeedbackCapture.h"
#include "tests/support/GlTestWindow.h"
#include "tests/support/TemporaryWorkingDirectory.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using plovin::test::captureFeedback;
using plovin::test::FeedbackResult;
using plovin::test::FeedbackVertex;
using plovin::test::FeedbackView;
using plovin::test::GlTestWindow;
using plovin::test::TemporaryWorkingDirectory;

// Large enough that nothing placed around the torus at height 25 is clipped.
constexpr float viewHalf = 64.0f;
constexpr float coordinateTolerance = 2e-3f;
constexpr double degrees = 3.14159265358979323846 / 180.0;

struct Point {
    double x, y, z;
};

struct Turn {
    double angleDegrees;
    char axis; // 'x', 'y' or 'z'
};

// One slot of the world: the file it loads, a triangle that tells it apart
// from the other slots, and where the world should put it.
struct Slot {
    const char* model;
    std::array<Point, 3> triangle;
    Point translation;
    std::vector<Turn> turns; // in the order they multiply the matrix
};

const std::array<Slot, 3> slots = {{
    {spinModelName,
     {{{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}},
     {20, 0, 20},
     {{45, 'x'}, {60, 'y'}, {30, 'z'}}},
    {sphereModelName, {{{2, 1, 0}, {0, 3, 1}, {1, 0, 4}}}, {10, 0, -10}, {}},
    {torusModelName, {{{3, 0, 1}, {1, 4, 0}, {0, 1, 5}}}, {15, 25, 0}, {{110, 'x'}, {20, 'z'}}},
}};

// The camera matrix the frame would have set up before the world draws.
constexpr Point cameraShift = {-3, -10, 2};

Point turned(const Point& p, const Turn& turn) {
    const double c = std::cos(turn.angleDegrees * degrees);
    const double s = std::sin(turn.angleDegrees * degrees);
    switch (turn.axis) {
    case 'x':
        return {p.x, c * p.y - s * p.z, s * p.y + c * p.z};
    case 'y':
        return {c * p.x + s * p.z, p.y, -s * p.x + c * p.z};
    default:
        return {c * p.x - s * p.y, s * p.x + c * p.y, p.z};
    }
}

// The transforms multiply the matrix in the listed order, so the last one
// listed is the first applied to the model's points.
Point placed(const Slot& slot, const Point& p) {
    Point q = p;
    for (auto turn = slot.turns.rbegin(); turn != slot.turns.rend(); ++turn) {
        q = turned(q, *turn);
    }
    return {q.x + slot.translation.x + cameraShift.x, q.y + slot.translation.y + cameraShift.y,
            q.z + slot.translation.z + cameraShift.z};
}

std::string oneTriangleModel(const std::array<Point, 3>& triangle) {
    std::string text = "# one triangle\n";
    for (const Point& p : triangle) {
        text += "v " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) +
                "\n";
    }
    text += "vn 0 0 1\nf 1//1 2//1 3//1\n";
    return text;
}

// A working directory holding only the one-triangle models, for as long as
// the object lives.
class FixtureModels {
public:
    FixtureModels() {
        for (const Slot& slot : slots) {
            directory.writeModel(slot.model, oneTriangleModel(slot.triangle));
        }
    }

private:
    TemporaryWorkingDirectory directory;
};

double distance(const FeedbackVertex& a, const Point& b) {
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

class WorldPlacement : public ::testing::Test {
protected:
    GlTestWindow window;
    FeedbackView view{viewHalf};
    FixtureModels fixtures;
    World world;

    // The drawn corner nearest to where the first corner should be.
    std::size_t startOfCycle(const std::vector<FeedbackVertex>& corners, const Point& first) const {
        std::size_t nearest = 0;
        for (std::size_t k = 1; k < corners.size(); ++k) {
            if (distance(view.toObject(corners[k]), first) <
                distance(view.toObject(corners[nearest]), first)) {
                nearest = k;
            }
        }
        return nearest;
    }

    void loadCamera() {
        glLoadIdentity();
        glTranslatef(static_cast<GLfloat>(cameraShift.x), static_cast<GLfloat>(cameraShift.y),
                     static_cast<GLfloat>(cameraShift.z));
    }
};

TEST_F(WorldPlacement, DrawsEachSlotsModelWhereItsTransformsPutIt) {
    const FeedbackResult drawn = captureFeedback(GL_3D, [&] {
        loadCamera();
        world.draw();
    });
    ASSERT_EQ(drawn.polygons.size(), slots.size());
    for (std::size_t s = 0; s < slots.size(); ++s) {
        SCOPED_TRACE(slots[s].model);
        const auto& corners = drawn.polygons[s].vertices;
        ASSERT_EQ(corners.size(), 3u);
        // Feedback may start a polygon at any of its corners, but keeps their
        // cyclic order.
        const std::size_t first = startOfCycle(corners, placed(slots[s], slots[s].triangle[0]));
        for (std::size_t k = 0; k < corners.size(); ++k) {
            const FeedbackVertex at = view.toObject(corners[(first + k) % corners.size()]);
            const Point expected = placed(slots[s], slots[s].triangle[k]);
            EXPECT_NEAR(at.x, expected.x, coordinateTolerance) << "corner " << k;
            EXPECT_NEAR(at.y, expected.y, coordinateTolerance) << "corner " << k;
            EXPECT_NEAR(at.z, expected.z, coordinateTolerance) << "corner " << k;
        }
    }
}

TEST_F(WorldPlacement, LeavesTheCameraMatrixAndStackAsItFoundThem) {
    loadCamera();
    GLfloat before[16];
    GLint depthBefore = 0;
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);

    world.draw();

    GLfloat after[16];
    GLint depthAfter = 0;
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    EXPECT_EQ(depthAfter, depthBefore);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(after[i], before[i]) << "element " << i;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
