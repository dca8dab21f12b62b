// Drawing a model record on real Mesa, observed through GL feedback mode.
//
// Normals are made visible as colours: three directional lights along x, y
// and z, lighting only the red, green and blue channel respectively, on a
// white diffuse material with no ambient or specular part. A corner's lit
// colour is then (max(0, n.x), max(0, n.y), max(0, n.z)) for its normal n.

#include "tests/support/FeedbackCapture.h"
#include "tests/support/GlTestWindow.h"
#include "tests/support/ObjRecordBuilders.h"

#include "model/Object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using plovin::test::captureFeedback;
using plovin::test::face;
using plovin::test::FeedbackPolygon;
using plovin::test::FeedbackResult;
using plovin::test::FeedbackVertex;
using plovin::test::FeedbackView;
using plovin::test::GlTestWindow;
using plovin::test::modelRecord;

constexpr float viewHalf = 16.0f;
constexpr float tolerance = 1e-3f;

// The corners of a unit-spaced square, and three unit normals along the axes.
const std::vector<ObjVector> squareVertices = {{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}};
const std::vector<ObjVector> axisNormals = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// An Object holding exactly the given arrays (see modelRecord()).
Object makeObject(const std::vector<ObjVector>& vertices, const std::vector<ObjVector>& normals,
                  const std::vector<ObjFace>& faces) {
    Object object;
    object.model = modelRecord(vertices, normals, faces);
    return object;
}

void lightNormalsAsColours() {
    const GLfloat black[] = {0, 0, 0, 1};
    const GLfloat white[] = {1, 1, 1, 1};
    const GLfloat channels[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    const GLfloat directions[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    for (int i = 0; i < 3; ++i) {
        const GLenum light = static_cast<GLenum>(GL_LIGHT0 + i);
        glLightfv(light, GL_POSITION, directions[i]);
        glLightfv(light, GL_AMBIENT, black);
        glLightfv(light, GL_DIFFUSE, channels[i]);
        glLightfv(light, GL_SPECULAR, black);
        glEnable(light);
    }
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
    glEnable(GL_LIGHTING);
}

// A corner as it should reach GL: its position and the colour its normal
// gives under lightNormalsAsColours() (or the current colour, unlit).
struct Corner {
    ObjVector position;
    ObjVector colour;
};

bool near(float a, float b) {
    return std::fabs(a - b) <= tolerance;
}

bool samePosition(const FeedbackVertex& v, const ObjVector& p) {
    return near(v.x, p.x) && near(v.y, p.y) && near(v.z, p.z);
}

bool sameColour(const FeedbackVertex& v, const ObjVector& c) {
    return near(v.r, c.x) && near(v.g, c.y) && near(v.b, c.z) && near(v.a, 1.0f);
}

std::string describe(const FeedbackVertex& v) {
    std::ostringstream out;
    out << "at (" << v.x << ", " << v.y << ", " << v.z << ") colour (" << v.r << ", " << v.g << ", "
        << v.b << ", " << v.a << ")";
    return out.str();
}

class ObjectDrawing : public ::testing::Test {
protected:
    GlTestWindow window;
    FeedbackView view{viewHalf};

    // The polygons drawn, with positions turned back into object coordinates.
    std::vector<FeedbackPolygon> drawn(const Object& object) {
        const FeedbackResult result = captureFeedback(GL_3D_COLOR, [&] { object.draw(); });
        EXPECT_TRUE(result.points.empty());
        EXPECT_TRUE(result.lines.empty());
        std::vector<FeedbackPolygon> polygons = result.polygons;
        for (FeedbackPolygon& polygon : polygons) {
            for (FeedbackVertex& v : polygon.vertices) {
                const FeedbackVertex at = view.toObject(v);
                v.x = at.x;
                v.y = at.y;
                v.z = at.z;
            }
        }
        return polygons;
    }
};

// GL may hand a polygon back to feedback as a fan of triangles, starting at
// any corner. A face of n corners must come back as n - 2 triangles whose
// corners are exactly the face's, each with its own colour, and a triangle
// face must keep its winding.
void expectFace(const std::vector<FeedbackPolygon>& polygons, const std::vector<Corner>& corners) {
    ASSERT_GE(corners.size(), 3u);
    ASSERT_EQ(polygons.size(), corners.size() - 2);
    std::vector<bool> seen(corners.size(), false);
    for (const FeedbackPolygon& polygon : polygons) {
        ASSERT_EQ(polygon.vertices.size(), 3u);
        for (const FeedbackVertex& v : polygon.vertices) {
            auto match = std::find_if(corners.begin(), corners.end(),
                                      [&](const Corner& c) { return samePosition(v, c.position); });
            ASSERT_NE(match, corners.end()) << "unexpected corner " << describe(v);
            EXPECT_TRUE(sameColour(v, match->colour)) << describe(v);
            seen[static_cast<std::size_t>(match - corners.begin())] = true;
        }
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0) << "a corner is missing";
    if (corners.size() == 3) {
        const auto& v = polygons[0].vertices;
        const bool rotated =
            samePosition(v[0], corners[0].position)   ? samePosition(v[1], corners[1].position)
            : samePosition(v[0], corners[1].position) ? samePosition(v[1], corners[2].position)
                                                      : samePosition(v[1], corners[0].position);
        EXPECT_TRUE(rotated) << "the triangle's winding changed";
    }
}

const ObjVector red = {1, 0, 0};
const ObjVector green = {0, 1, 0};
const ObjVector blue = {0, 0, 1};
const ObjVector white = {1, 1, 1};

TEST_F(ObjectDrawing, EachFaceIsItsOwnWhitePolygonInFileOrder) {
    // Unlit, the colour set per face is what reaches GL.
    glColor3f(0.2f, 0.4f, 0.6f);
    const Object object =
        makeObject(squareVertices, axisNormals,
                   {face({1, 2, 3, 0}, {1, 1, 1, 0}), face({1, 3, 4, 0}, {1, 1, 1, 0}),
                    face({1, 2, 3, 4}, {1, 1, 1, 1})});
    const std::vector<FeedbackPolygon> polygons = drawn(object);
    ASSERT_EQ(polygons.size(), 4u);
    const ObjVector& v1 = squareVertices[0];
    const ObjVector& v2 = squareVertices[1];
    const ObjVector& v3 = squareVertices[2];
    const ObjVector& v4 = squareVertices[3];
    expectFace({polygons[0]}, {{v1, white}, {v2, white}, {v3, white}});
    expectFace({polygons[1]}, {{v1, white}, {v3, white}, {v4, white}});
    expectFace({polygons[2], polygons[3]}, {{v1, white}, {v2, white}, {v3, white}, {v4, white}});
}

TEST_F(ObjectDrawing, ZeroVertexIndexSkipsTheCornerInAnyPosition) {
    lightNormalsAsColours();
    const std::vector<Corner> expected = {
        {squareVertices[0], red}, {squareVertices[1], green}, {squareVertices[2], blue}};
    for (std::size_t skipped = 0; skipped < 4; ++skipped) {
        std::vector<std::int32_t> vertex = {1, 2, 3};
        std::vector<std::int32_t> normal = {1, 2, 3};
        const auto at = static_cast<std::ptrdiff_t>(skipped);
        vertex.insert(vertex.begin() + at, 0);
        normal.insert(normal.begin() + at, 2);
        SCOPED_TRACE(testing::Message() << "vertex index 0 at corner " << skipped);
        expectFace(drawn(makeObject(squareVertices, axisNormals, {face(vertex, normal)})),
                   expected);
    }
}

TEST_F(ObjectDrawing, EveryCornerTakesTheNormalItsIndexNames) {
    lightNormalsAsColours();
    const std::vector<ObjVector> triangle(squareVertices.begin(), squareVertices.begin() + 3);
    {
        SCOPED_TRACE("f 1//1 2//2 3//3");
        expectFace(drawn(makeObject(triangle, axisNormals, {face({1, 2, 3, 0}, {1, 2, 3, 0})})),
                   {{triangle[0], red}, {triangle[1], green}, {triangle[2], blue}});
    }
    {
        SCOPED_TRACE("f 1//3 2//3 3//3");
        expectFace(drawn(makeObject(triangle, axisNormals, {face({1, 2, 3, 0}, {3, 3, 3, 0})})),
                   {{triangle[0], blue}, {triangle[1], blue}, {triangle[2], blue}});
    }
}

// Only three vertices exist; every index outside 1..3 is skipped like a 0.
TEST_F(ObjectDrawing, VertexIndicesOutsideTheArrayAreSkipped) {
    lightNormalsAsColours();
    const std::vector<ObjVector> triangle(squareVertices.begin(), squareVertices.begin() + 3);
    const std::vector<Corner> expected = {
        {triangle[0], red}, {triangle[1], green}, {triangle[2], blue}};
    const std::vector<std::vector<std::int32_t>> vertexRows = {
        {-1, 1, 2, 3}, {1, 4, 2, 3}, {1, 2, INT_MAX, 3}, {1, 2, 3, INT_MIN}, {1, -3, 2, 3}};
    for (const auto& vertex : vertexRows) {
        std::vector<std::int32_t> normal;
        for (std::int32_t index : vertex) {
            normal.push_back(index >= 1 && index <= 3 ? index : 1);
        }
        SCOPED_TRACE(testing::Message() << "vertex indices " << vertex[0] << " " << vertex[1] << " "
                                        << vertex[2] << " " << vertex[3]);
        expectFace(drawn(makeObject(triangle, axisNormals, {face(vertex, normal)})), expected);
    }
    EXPECT_TRUE(drawn(makeObject(triangle, axisNormals, {face({4, -1, INT_MIN, 0}, {1, 2, 3, 0})}))
                    .empty());
}

// A corner whose normal index names no normal (0 when the face line gave
// none, negative, too large) is drawn with the current normal: the one
// before the model, or the previous corner's.
TEST_F(ObjectDrawing, CornerWithoutAValidNormalKeepsTheCurrentNormal) {
    lightNormalsAsColours();
    const ObjVector before = {0.6f, 0.8f, 0};
    glNormal3f(before.x, before.y, before.z);
    const Object object =
        makeObject(squareVertices, axisNormals,
                   {face({1, 2, 3, 0}, {0, 2, 4, 0}), face({2, 3, 4, 0}, {3, -1, INT_MAX, 0})});
    const std::vector<FeedbackPolygon> polygons = drawn(object);
    ASSERT_EQ(polygons.size(), 2u);
    expectFace(
        {polygons[0]},
        {{squareVertices[0], before}, {squareVertices[1], green}, {squareVertices[2], green}});
    expectFace({polygons[1]},
               {{squareVertices[1], blue}, {squareVertices[2], blue}, {squareVertices[3], blue}});
}

TEST_F(ObjectDrawing, ModelWithoutFacesDrawsNothing) {
    Object neverLoaded;
    EXPECT_TRUE(drawn(neverLoaded).empty());

    // What a file that does not open leaves behind: zero counts, no arrays.
    Object emptyRecord;
    emptyRecord.model = std::make_unique<ObjModel>();
    EXPECT_TRUE(drawn(emptyRecord).empty());

    const Object onlyEmptyFaces =
        makeObject(squareVertices, axisNormals, {face({0, 0, 0, 0}, {1, 2, 3, 0})});
    EXPECT_TRUE(drawn(onlyEmptyFaces).empty());
}

} // namespace
