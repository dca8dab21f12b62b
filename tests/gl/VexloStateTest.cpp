#include "app/Vexlo.h"
#include "scene/ModelNames.h"
#include "tests/support/FeedbackCapture.h"
#include "tests/support/GlTestWindow.h"
#include "tests/support/TemporaryWorkingDirectory.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

namespace {

using plovin::test::captureFeedback;
using plovin::test::FeedbackKind;
using plovin::test::FeedbackResult;
using plovin::test::FeedbackVertex;
using plovin::test::FeedbackView;
using plovin::test::GlTestWindow;
using plovin::test::TemporaryWorkingDirectory;

using Vec4 = std::array<GLfloat, 4>;

Vec4 getFloats(GLenum name) {
    Vec4 v{};
    glGetFloatv(name, v.data());
    return v;
}

Vec4 lightValue(GLenum name) {
    Vec4 v{};
    glGetLightfv(GL_LIGHT1, name, v.data());
    return v;
}

Vec4 materialValue(GLenum face, GLenum name) {
    Vec4 v{};
    glGetMaterialfv(face, name, v.data());
    return v;
}

GLint getInt(GLenum name) {
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
}

void expectNear(const Vec4& actual, const Vec4& expected) {
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << "component " << i;
    }
}

class VexloOnGl : public ::testing::Test {
protected:
    GlTestWindow window;
    Vexlo app;
};

TEST_F(VexloOnGl, InitSetsTheFixedRenderingState) {
    app.init();

    expectNear(getFloats(GL_COLOR_CLEAR_VALUE), {0.95f, 0.95f, 0.95f, 0.0f});
    EXPECT_EQ(getInt(GL_SHADE_MODEL), GL_SMOOTH);
    GLfloat clearDepth = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    EXPECT_FLOAT_EQ(clearDepth, 1.0f);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(getInt(GL_DEPTH_FUNC), GL_LEQUAL);
    GLint polygonMode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_FILL);
    EXPECT_EQ(polygonMode[1], GL_FILL);

    expectNear(lightValue(GL_AMBIENT), {1, 1, 0, 1});
    expectNear(lightValue(GL_DIFFUSE), {1, 1, 0, 1});
    // Given under the identity model-view, so the eye-space position GL keeps
    // is the one given.
    expectNear(lightValue(GL_POSITION), {1, 0.5f, 0.25f, 1});
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));

    expectNear(materialValue(GL_FRONT, GL_AMBIENT), {0.5f, 0, 0, 1});
    expectNear(materialValue(GL_FRONT, GL_DIFFUSE), {1, 1, 0, 1});
    expectNear(materialValue(GL_FRONT, GL_SPECULAR), {0, 0, 0, 1});
    expectNear(materialValue(GL_FRONT, GL_EMISSION), {0.1f, 0.1f, 0, 0});
    GLfloat shininess = 0;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_FLOAT_EQ(shininess, 10.0f);
    // Only the front material is set; the back keeps GL's defaults.
    expectNear(materialValue(GL_BACK, GL_AMBIENT), {0.2f, 0.2f, 0.2f, 1});
    expectNear(materialValue(GL_BACK, GL_DIFFUSE), {0.8f, 0.8f, 0.8f, 1});

    // The floor pass switches lighting on; nothing else is switched on.
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

struct WindowShape {
    int width;
    int height;
};

class VexloReshape : public VexloOnGl, public ::testing::WithParamInterface<WindowShape> {};

// gluPerspective(90, 1.0, 1.5, 1000), column-major.
std::array<GLdouble, 16> expectedProjection() {
    constexpr double nearPlane = 1.5;
    constexpr double farPlane = 1000.0;
    std::array<GLdouble, 16> m{};
    m[0] = 1.0; // cot(45 degrees) / aspect 1.0
    m[5] = 1.0;
    m[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
    m[11] = -1.0;
    m[14] = 2.0 * farPlane * nearPlane / (nearPlane - farPlane);
    return m;
}

TEST_P(VexloReshape, ViewportFollowsTheWindowWhileTheProjectionStaysSquare) {
    const WindowShape shape = GetParam();
    // Whatever was selected and loaded before.
    glMatrixMode(GL_PROJECTION);
    glTranslatef(3, 4, 5);
    glMatrixMode(GL_MODELVIEW);
    glRotatef(30, 0, 1, 0);
    glMatrixMode(GL_TEXTURE);

    app.reshape(shape.width, shape.height);

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], shape.width);
    EXPECT_EQ(viewport[3], shape.height);

    std::array<GLdouble, 16> projection{};
    glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
    const std::array<GLdouble, 16> expected = expectedProjection();
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_NEAR(projection[i], expected[i], 1e-5) << "element " << i;
    }

    EXPECT_EQ(getInt(GL_MATRIX_MODE), GL_MODELVIEW);
    std::array<GLfloat, 16> modelView{};
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView.data());
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(modelView[i], i % 5 == 0 ? 1.0f : 0.0f) << "element " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, VexloReshape,
                         ::testing::Values(WindowShape{1024, 768}, WindowShape{300, 900},
                                           WindowShape{1, 1}),
                         [](const ::testing::TestParamInfo<WindowShape>& shape) {
                             return std::to_string(shape.param.width) + "x" +
                                    std::to_string(shape.param.height);
                         });

// A frame: camera transform from a fresh load of the identity, then the floor,
// which leaves lighting on for the models.
TEST_F(VexloOnGl, FrameDrawsTheFloorThroughTheCameraTransform) {
    app.init();
    const FeedbackView view(256.0f);
    // Left over from before; the frame must load the identity itself.
    glTranslatef(50, 50, 50);
    app.player.posX = 7.0f;
    app.player.posZ = -3.0f;

    const FeedbackResult drawn = captureFeedback(GL_3D_COLOR, [&] { app.draw(); });

    ASSERT_EQ(drawn.lines.size(), 160u);
    // The eye stands at (7, 10, -3): the first line, (-200, 0, -200) to
    // (200, 0, -200), appears shifted by the opposite.
    const FeedbackVertex from = view.toObject(drawn.lines.front().from);
    const FeedbackVertex to = view.toObject(drawn.lines.front().to);
    EXPECT_NEAR(from.x, -207.0f, 1e-3f);
    EXPECT_NEAR(to.x, 193.0f, 1e-3f);
    EXPECT_NEAR(from.y, -10.0f, 1e-3f);
    EXPECT_NEAR(from.z, -197.0f, 1e-3f);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
}

// A working directory with Data/Models/<name>.obj while a Vexlo is built, so
// the world loads that one model (the others fail to open and stay empty).
class VexloWithOneModel {
public:
    VexloWithOneModel(const char* name, const char* objText) {
        TemporaryWorkingDirectory directory;
        directory.writeModel(name, objText);
        app = std::make_unique<Vexlo>();
    }

    std::unique_ptr<Vexlo> app;
};

// One triangle in the plane z = 0, facing +z.
constexpr const char* triangleObj = "v 0 0 0\n"
                                    "v 1 0 0\n"
                                    "v 0 1 0\n"
                                    "vn 0 0 1\n"
                                    "f 1//1 2//1 3//1\n";

// The world comes after the floor: its polygons follow the floor's lines and
// are lit (yellow from the material and light, not the white colour call),
// because the floor pass has switched lighting on.
TEST(VexloFrame, DrawsTheWorldAfterTheFloorWithLightingOn) {
    GlTestWindow window;
    VexloWithOneModel scene(sphereModelName, triangleObj);
    Vexlo& app = *scene.app;
    app.init();
    const FeedbackView view(256.0f);
    app.player.posX = 7.0f;
    app.player.posZ = -3.0f;

    const FeedbackResult drawn = captureFeedback(GL_3D_COLOR, [&] { app.draw(); });

    ASSERT_EQ(drawn.lines.size(), 160u);
    ASSERT_EQ(drawn.polygons.size(), 1u);
    ASSERT_EQ(drawn.order.size(), 161u);
    EXPECT_EQ(drawn.order.back(), FeedbackKind::polygon);
    // The sphere's place is (10, 0, -10); the eye stands at (7, 10, -3).
    const auto& corners = drawn.polygons.front().vertices;
    ASSERT_EQ(corners.size(), 3u);
    // Feedback may start a polygon at any corner.
    const std::array<std::array<float, 3>, 3> expected = {
        {{3.0f, -10.0f, -7.0f}, {4.0f, -10.0f, -7.0f}, {3.0f, -9.0f, -7.0f}}};
    for (const auto& want : expected) {
        const bool found = std::any_of(corners.begin(), corners.end(), [&](const auto& corner) {
            const FeedbackVertex at = view.toObject(corner);
            return std::fabs(at.x - want[0]) < 1e-3f && std::fabs(at.y - want[1]) < 1e-3f &&
                   std::fabs(at.z - want[2]) < 1e-3f;
        });
        EXPECT_TRUE(found) << "no corner at " << want[0] << ", " << want[1] << ", " << want[2];
    }
    for (const FeedbackVertex& corner : corners) {
        EXPECT_GT(corner.r, 0.9f);
        EXPECT_GT(corner.g, 0.3f);
        EXPECT_LT(corner.g, 0.9f);
        EXPECT_NEAR(corner.b, 0.0f, 1e-3f);
    }
}

} // namespace
