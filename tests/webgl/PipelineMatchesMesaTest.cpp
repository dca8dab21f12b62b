// The web build's fixed-function pipeline against Mesa: each case makes the
// same GL calls on both, and every vertex Mesa reports in feedback mode
// (GL_3D_COLOR: window x, y, depth and RGBA after transform, lighting,
// clipping and the viewport) must match the pipeline's within the
// tolerances below. Flat shading is not among the cases: Mesa's feedback
// reports each vertex's own colour whatever the shade model, so it is
// compared on drawn pixels instead (DrawnColoursTest.cpp).

#include "CallScript.h"
#include "DrawnPrimitives.h"
#include "FixedFunctionPipeline.h"
#include "model/ObjModel.h"
#include "model/ObjReader.h"
#include "scene/ModelNames.h"
#include "tests/support/FeedbackCapture.h"
#include "tests/support/GlTestWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

using plovin::test::CallScript;
using plovin::test::DrawnPrimitive;
using plovin::test::GlTestWindow;
using plovin::test::WindowVertex;
using plovin::webgl::FixedFunctionPipeline;

// Window x and y in pixels: 1/256 pixel, the finest step rasterisers place
// vertices on, so a difference below it cannot move an edge.
constexpr float windowTolerance = 1.0f / 256.0f;
// Depth in 0..1: 1e-6 is about 17 steps of a 24-bit depth buffer, far less
// than separates any two surfaces the program draws.
constexpr float depthTolerance = 1e-6f;
// Colour channels in 0..1: a tenth of one 8-bit level.
constexpr float colourTolerance = 0.1f / 255.0f;

constexpr int windowWidth = 1024;
constexpr int windowHeight = 768;

// The program's view: the whole window, a 90-degree square projection from
// 1.5 to 1000, an identity model-view selected.
CallScript programView() {
    CallScript s;
    s.viewport(0, 0, windowWidth, windowHeight)
        .matrixMode(GL_PROJECTION)
        .loadIdentity()
        .perspective(90.0, 1.0, 1.5, 1000.0)
        .matrixMode(GL_MODELVIEW)
        .loadIdentity();
    return s;
}

// The program's light and material, the light placed with the identity
// model-view; lighting left on.
CallScript programLighting(std::array<float, 4> emission = {0.1f, 0.1f, 0.0f, 0.0f}) {
    CallScript s;
    s.light(GL_LIGHT1, GL_AMBIENT, {1, 1, 0, 1})
        .light(GL_LIGHT1, GL_DIFFUSE, {1, 1, 0, 1})
        .light(GL_LIGHT1, GL_POSITION, {1, 0.5f, 0.25f, 1})
        .enable(GL_LIGHT1)
        .material(GL_FRONT, GL_AMBIENT, {0.5f, 0, 0, 1})
        .material(GL_FRONT, GL_DIFFUSE, {1, 1, 0, 1})
        .material(GL_FRONT, GL_SPECULAR, {0, 0, 0, 1})
        .material(GL_FRONT, GL_EMISSION, emission)
        .material(GL_FRONT, GL_SHININESS, 10.0f)
        .enable(GL_LIGHTING);
    return s;
}

// A quad of side 2 around (x, y, z) in the plane z = const, one normal for
// all corners, drawn as the models draw a face.
CallScript quadAt(float x, float y, float z, float nx = 0, float ny = 0, float nz = 1) {
    CallScript s;
    s.colour(1, 1, 1).begin(GL_POLYGON);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
        s.normal(nx, ny, nz).vertex(x + c[0], y + c[1], z);
    }
    s.end();
    return s;
}

// A face with its own normal at each corner, as a smooth model's face is.
CallScript curvedFace(float z) {
    CallScript s;
    s.begin(GL_POLYGON)
        .normal(0, 0, 1)
        .vertex(-3, -2, z)
        .normal(0.6f, 0, 0.8f)
        .vertex(3, -2, z - 1)
        .normal(0.8f, 0.6f, 0)
        .vertex(3, 2, z - 2)
        .normal(-0.36f, 0.48f, 0.8f)
        .vertex(-3, 2, z - 1)
        .end();
    return s;
}

// A square of floor lines around the origin at height y, like the grid's.
CallScript floorLines(float y, float extent, float spacing) {
    CallScript s;
    s.begin(GL_LINES);
    for (float at = -extent; at < extent; at += spacing) {
        s.vertex(-extent, y, at).vertex(extent, y, at);
        s.vertex(at, y, -extent).vertex(at, y, extent);
    }
    s.end();
    return s;
}

// A shipped model's faces, sent as the program's model drawing sends them:
// white, one polygon per face, a normal before each corner.
CallScript shippedModel(const char* name) {
    const std::string path = std::string(PLOVIN_WEBGL_MODELS_DIR "/") + name + ".obj";
    ObjModel model;
    EXPECT_EQ(ObjReader().read(path.c_str(), model).status, ObjReadOutcome::Status::Loaded) << path;
    CallScript s;
    for (std::int32_t f = 0; f < model.faceCount; ++f) {
        const ObjFace& face = model.faces[f];
        s.colour(1, 1, 1).begin(GL_POLYGON);
        for (int k = 0; k < 4; ++k) {
            if (face.vertex[k] < 1 || face.vertex[k] > model.vertexCount) {
                continue;
            }
            if (face.normal[k] >= 1 && face.normal[k] <= model.normalCount) {
                const ObjVector& n = model.normals[face.normal[k] - 1];
                s.normal(n.x, n.y, n.z);
            }
            const ObjVector& v = model.vertices[face.vertex[k] - 1];
            s.vertex(v.x, v.y, v.z);
        }
        s.end();
    }
    return s;
}

struct PipelineCase {
    std::string name;
    CallScript (*calls)();
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const PipelineCase& c, std::ostream* out) {
    *out << c.name;
}

const std::vector<PipelineCase>& pipelineCases() {
    static const std::vector<PipelineCase> cases = {
        {"QuadStraightAheadUnlit",
         [] { return programView().colour(0.2f, 0.4f, 0.6f).then(quadAt(0, 0, -5)); }},
        {"RotationAboutX",
         [] {
             return programView().translate(0, 0, -8).rotate(30, 1, 0, 0).then(quadAt(0, 0, 0));
         }},
        {"RotationAboutYNegativeAngle",
         [] {
             return programView().translate(0, 0, -8).rotate(-45, 0, 1, 0).then(quadAt(0, 0, 0));
         }},
        {"RotationAboutZ",
         [] {
             return programView().translate(0, 0, -8).rotate(75, 0, 0, 1).then(quadAt(1, 0, 0));
         }},
        {"RotationAboutAnUnnormalisedObliqueAxis",
         [] {
             return programView().translate(0, 0, -8).rotate(37, 1, 2, 3).then(quadAt(0, 0, 0));
         }},
        {"Translation", [] { return programView().translate(-3, -4, -40).then(quadAt(2, 1, 0)); }},
        {"CameraOfTheWalker",
         [] {
             // The viewer's transform: pitch, heading, then the eye 10 above
             // the floor, and the floor's lines under it.
             return programView()
                 .rotate(-12.5f, 1, 0, 0)
                 .rotate(-33, 0, 1, 0)
                 .translate(-4, 0.3f - 10, -7)
                 .disable(GL_LIGHTING)
                 .colour(0.7f, 0.7f, 0.7f)
                 .then(floorLines(0, 20, 5));
         }},
        {"PushAndPopRestoreTheMatrix",
         [] {
             return programView()
                 .translate(0, -2, -10)
                 .pushMatrix()
                 .translate(3, 0, 0)
                 .rotate(40, 0, 1, 0)
                 .then(quadAt(0, 0, 0))
                 .popMatrix()
                 .pushMatrix()
                 .rotate(-20, 1, 0, 0)
                 .then(quadAt(-3, 0, 0))
                 .popMatrix()
                 .then(quadAt(0, 3, 0));
         }},
        {"PlacedLikeTheSpinningTop",
         [] {
             return programView()
                 .then(programLighting())
                 .translate(-5, -10, -5)
                 .pushMatrix()
                 .translate(5, 0, -15)
                 .rotate(45, 1, 0, 0)
                 .rotate(60, 0, 1, 0)
                 .rotate(30, 0, 0, 1)
                 .then(curvedFace(0))
                 .popMatrix();
         }},
        {"OtherProjectionAndViewport",
         [] {
             CallScript s;
             s.viewport(100, 50, 640, 480)
                 .matrixMode(GL_PROJECTION)
                 .loadIdentity()
                 .perspective(60.0, 4.0 / 3.0, 0.5, 200.0)
                 .matrixMode(GL_MODELVIEW)
                 .loadIdentity()
                 .colour(0.9f, 0.1f, 0.5f);
             return s.then(quadAt(1, 0, -3)).then(quadAt(-2, 1, -150));
         }},
        {"DepthNearTheFarPlane",
         [] {
             return programView()
                 .colour(0.3f, 0.3f, 0.3f)
                 .then(quadAt(100, 0, -990))
                 .then(quadAt(-200, -5, -300));
         }},
        {"LitWithEmission",
         [] { return programView().then(programLighting()).then(curvedFace(-6)); }},
        {"LitWithoutEmission",
         [] {
             return programView().then(programLighting({0, 0, 0, 1})).then(curvedFace(-6));
         }},
        {"LitFacesTurnedAwayFromTheLight",
         [] {
             return programView()
                 .then(programLighting())
                 .then(quadAt(0, 0, -6, 0, 0, -1))
                 .then(quadAt(3, 0, -6, -1, 0, 0));
         }},
        {"NonUnitNormals",
         [] {
             // Not normalised: a short normal dims the diffuse light, a long
             // one saturates it.
             return programView()
                 .then(programLighting())
                 .then(quadAt(-3, 0, -6, 0, 0, 0.5f))
                 .then(quadAt(0, 0, -6, 0.3f, 0.2f, 2.5f))
                 .then(quadAt(3, 0, -6, 0, 0.1f, 0.05f));
         }},
        {"NonUnitNormalsUnderARotation",
         [] {
             return programView()
                 .then(programLighting())
                 .translate(0, 0, -8)
                 .rotate(50, 0, 1, 1)
                 .then(quadAt(0, 0, 0, 0.2f, 0.1f, 0.4f));
         }},
        {"LightPlacedUnderAModelViewMatrix",
         [] {
             // The position is taken through the matrix current at the
             // call; the later rotation does not move the light.
             return programView()
                 .rotate(90, 0, 1, 0)
                 .translate(2, 0, 0)
                 .then(programLighting())
                 .loadIdentity()
                 .rotate(20, 1, 0, 0)
                 .then(curvedFace(-6));
         }},
        {"DirectionalLightWithSpecularHighlight",
         [] {
             return programView()
                 .then(programLighting())
                 .light(GL_LIGHT1, GL_POSITION, {0.2f, 0.3f, 1, 0})
                 .light(GL_LIGHT1, GL_SPECULAR, {1, 1, 1, 1})
                 .material(GL_FRONT, GL_SPECULAR, {0.8f, 0.8f, 0.8f, 1})
                 .then(curvedFace(-6));
         }},
        {"SpecularLightBehindTheFace",
         [] {
             // A light just behind the faces (n.l < 0) whose halfway vector
             // with the eye still leans towards them (n.h > 0): GL gives no
             // highlight from a light the face is turned away from.
             return programView()
                 .then(programLighting())
                 .light(GL_LIGHT1, GL_POSITION, {0, 1, -0.25f, 0})
                 .light(GL_LIGHT1, GL_SPECULAR, {1, 1, 1, 1})
                 .material(GL_FRONT, GL_SPECULAR, {0.8f, 0.8f, 0.8f, 1})
                 .material(GL_FRONT, GL_SHININESS, 2.0f)
                 .then(quadAt(0, 0, -6))
                 .then(curvedFace(-9));
         }},
        {"MaterialAmbientAndDiffuseTogether",
         [] {
             // One call sets both colours; the light's ambient and diffuse
             // show each of them.
             return programView()
                 .then(programLighting())
                 .material(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, {0.2f, 0.6f, 0.9f, 1})
                 .then(curvedFace(-6));
         }},
        {"DefaultFirstLightAndMaterial",
         [] { return programView().enable(GL_LIGHT0).enable(GL_LIGHTING).then(curvedFace(-6)); }},
        {"TwoLights",
         [] {
             return programView().then(programLighting()).enable(GL_LIGHT0).then(curvedFace(-6));
         }},
        {"LightingOffWithAColour",
         [] {
             return programView()
                 .then(programLighting())
                 .disable(GL_LIGHTING)
                 .colour(0.7f, 0.7f, 0.7f)
                 .then(floorLines(-3, 10, 5))
                 .colour(1.5f, -0.5f, 0.25f)
                 .then(quadAt(0, 0, -7))
                 .enable(GL_LIGHTING)
                 .then(quadAt(0, 2, -7));
         }},
        {"LinesCrossingTheNearPlane",
         [] {
             // From in front of the eye to behind it, and one wholly behind.
             return programView()
                 .disable(GL_LIGHTING)
                 .begin(GL_LINES)
                 .colour(0.7f, 0.7f, 0.7f)
                 .vertex(0.5f, -1, -20)
                 .vertex(0.5f, -1, 5)
                 .colour(0.2f, 0.9f, 0.4f)
                 .vertex(-1, -2, 10)
                 .colour(0.8f, 0.1f, 0.3f)
                 .vertex(1, -1, -50)
                 .vertex(0, 0, 3)
                 .vertex(1, 1, 4)
                 .end();
         }},
        {"FloorSeenFromTheEye",
         [] {
             // The program's whole floor from the starting eye: lines along z
             // pass behind the eye.
             return programView()
                 .translate(0, -10, 0)
                 .disable(GL_LIGHTING)
                 .colour(0.7f, 0.7f, 0.7f)
                 .then(floorLines(0, 200, 5));
         }},
        {"PolygonsOfThreeFourAndFiveCorners",
         [] {
             return programView()
                 .then(programLighting())
                 .begin(GL_POLYGON)
                 .normal(0, 0, 1)
                 .vertex(-4, 0, -6)
                 .vertex(-2, 0, -6)
                 .vertex(-3, 2, -6)
                 .end()
                 .then(curvedFace(-9))
                 .begin(GL_POLYGON)
                 .normal(0.3f, 0.3f, 0.9f)
                 .vertex(2, 0, -6)
                 .vertex(4, 0, -6)
                 .normal(0, 0.5f, 0.8f)
                 .vertex(4.5f, 1.5f, -7)
                 .vertex(3, 2.5f, -7)
                 .vertex(1.5f, 1.5f, -6)
                 .end();
         }},
        {"ShippedModelsLitLikeTheProgram",
         [] {
             // The three models turned as the world turns them, side by side
             // in full view (GL would cut polygons at the window's edges).
             return programView()
                 .then(programLighting())
                 .translate(0, -5, -50)
                 .pushMatrix()
                 .translate(-25, 0, 0)
                 .rotate(45, 1, 0, 0)
                 .rotate(60, 0, 1, 0)
                 .rotate(30, 0, 0, 1)
                 .then(shippedModel(spinModelName))
                 .popMatrix()
                 .then(shippedModel(sphereModelName))
                 .pushMatrix()
                 .translate(25, 5, 0)
                 .rotate(110, 1, 0, 0)
                 .rotate(20, 0, 0, 1)
                 .then(shippedModel(torusModelName))
                 .popMatrix();
         }},
        {"PolygonModeLine",
         [] {
             return programView()
                 .polygonMode(GL_FRONT_AND_BACK, GL_LINE)
                 .then(programLighting())
                 .then(curvedFace(-6));
         }},
    };
    return cases;
}

struct Differences {
    float window = 0;
    float depth = 0;
    float colour = 0;
};

float windowDistance(const WindowVertex& a, const WindowVertex& b) {
    return std::max(std::fabs(a.x - b.x), std::fabs(a.y - b.y));
}

void compareVertex(const WindowVertex& mesa, const WindowVertex& ours, Differences& largest) {
    const float window = windowDistance(mesa, ours);
    const float depth = std::fabs(mesa.depth - ours.depth);
    const float colour = std::max({std::fabs(mesa.r - ours.r), std::fabs(mesa.g - ours.g),
                                   std::fabs(mesa.b - ours.b), std::fabs(mesa.a - ours.a)});
    EXPECT_LE(window, windowTolerance) << "mesa (" << mesa.x << ", " << mesa.y << "), pipeline ("
                                       << ours.x << ", " << ours.y << ")";
    EXPECT_LE(depth, depthTolerance) << "mesa " << mesa.depth << ", pipeline " << ours.depth;
    EXPECT_LE(colour, colourTolerance)
        << "mesa (" << mesa.r << ", " << mesa.g << ", " << mesa.b << ", " << mesa.a
        << "), pipeline (" << ours.r << ", " << ours.g << ", " << ours.b << ", " << ours.a << ")";
    largest.window = std::max(largest.window, window);
    largest.depth = std::max(largest.depth, depth);
    largest.colour = std::max(largest.colour, colour);
}

// Mesa hands a polygon to feedback as triangles of the same fan, each
// starting at another corner (the fan's centre last); the corners are
// compared after turning the pipeline's triangle to start where Mesa's does.
// The turn keeps the winding, so a reversed triangle still fails.
std::vector<WindowVertex> alignedCorners(const DrawnPrimitive& mesa, const DrawnPrimitive& ours) {
    std::vector<WindowVertex> best = ours.vertices;
    if (ours.shape != plovin::test::PrimitiveShape::triangle) {
        return best;
    }
    float bestDistance = windowDistance(mesa.vertices[0], ours.vertices[0]);
    for (std::size_t turn = 1; turn < 3; ++turn) {
        if (windowDistance(mesa.vertices[0], ours.vertices[turn]) < bestDistance) {
            bestDistance = windowDistance(mesa.vertices[0], ours.vertices[turn]);
            best = {ours.vertices[turn], ours.vertices[(turn + 1) % 3],
                    ours.vertices[(turn + 2) % 3]};
        }
    }
    return best;
}

class PipelineMatchesMesa : public ::testing::TestWithParam<PipelineCase> {
protected:
    GlTestWindow window;
};

TEST_P(PipelineMatchesMesa, SameVerticesInWindowCoordinatesAndColours) {
    const CallScript calls = GetParam().calls();

    const auto mesa = plovin::test::primitivesOf(plovin::test::captureFeedback(GL_3D_COLOR, [&] {
        // Feedback may run the calls twice; each run starts from the
        // same state.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        calls.playOnGl();
        glPopAttrib();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }));
    FixedFunctionPipeline pipeline;
    calls.playOn(pipeline);
    const auto ours = plovin::test::primitivesOf(pipeline);

    EXPECT_TRUE(pipeline.unsupportedCalls().empty());
    ASSERT_FALSE(mesa.empty()) << "the case draws nothing on Mesa";
    ASSERT_EQ(mesa.size(), ours.size()) << "Mesa:\n"
                                        << describe(mesa) << "pipeline:\n"
                                        << describe(ours);
    Differences largest;
    for (std::size_t p = 0; p < mesa.size(); ++p) {
        SCOPED_TRACE(::testing::Message() << "primitive " << p);
        ASSERT_EQ(mesa[p].shape, ours[p].shape);
        ASSERT_EQ(mesa[p].vertices.size(), ours[p].vertices.size());
        const std::vector<WindowVertex> corners = alignedCorners(mesa[p], ours[p]);
        for (std::size_t v = 0; v < corners.size(); ++v) {
            SCOPED_TRACE(::testing::Message() << "vertex " << v);
            compareVertex(mesa[p].vertices[v], corners[v], largest);
        }
    }
    // Shown in the test log: how close the pipeline comes to Mesa.
    RecordProperty("largest_window_difference", std::to_string(largest.window));
    RecordProperty("largest_depth_difference", std::to_string(largest.depth));
    RecordProperty("largest_colour_difference", std::to_string(largest.colour));
    std::printf("largest differences: window %.3g px, depth %.3g, colour %.3g\n",
                static_cast<double>(largest.window), static_cast<double>(largest.depth),
                static_cast<double>(largest.colour));
}

INSTANTIATE_TEST_SUITE_P(Cases, PipelineMatchesMesa, ::testing::ValuesIn(pipelineCases()),
                         [](const ::testing::TestParamInfo<PipelineCase>& param) {
                             return param.param.name;
                         });

} // namespace
