// The web build's GL layer where it departs from a straight GL pipeline or
// keeps state of its own: the batch's runs, the near-plane cut of lines,
// primitive assembly, the matrix stacks' limits, the calls it reports as
// unsupported and the vertex buffer layout. Plain C++, no GL.

#include "ColourQuantiser.h"
#include "DrawBatch.h"
#include "FixedFunctionPipeline.h"
#include "GlEnums.h"
#include "MatrixStack.h"
#include "NearPlaneClipper.h"
#include "PrimitiveAssembler.h"
#include "VertexPacker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace gl = plovin::webgl::gl;
using plovin::webgl::ClipVertex;
using plovin::webgl::ColourQuantiser;
using plovin::webgl::DrawBatch;
using plovin::webgl::DrawRun;
using plovin::webgl::FixedFunctionPipeline;
using plovin::webgl::Matrix4;
using plovin::webgl::MatrixStack;
using plovin::webgl::NearPlaneClipper;
using plovin::webgl::PrimitiveAssembler;
using plovin::webgl::PrimitiveKind;
using plovin::webgl::VertexPacker;

// Builds a clip-space vertex whose red, green and blue all equal grey, with alpha 1, so a check of
// the red channel alone tells how far a colour was interpolated.
ClipVertex at(float x, float y, float z, float w, float grey = 0.5f) {
    return {{x, y, z, w}, {grey, grey, grey, 1}};
}

// --- Batching ----------------------------------------------------------------

TEST(WebGlDrawBatchRuns, PrimitivesOfOneKindShareARunAndAChangeOfKindKeepsTheOrder) {
    DrawBatch batch;
    const ClipVertex v = at(0, 0, 0, 1);
    batch.addLine(v, v);
    batch.addLine(v, v);
    batch.addTriangle(v, v, v);
    batch.addTriangle(v, v, v);
    batch.addLine(v, v);
    // Each line adds two vertices and each triangle three, and a run grows until the kind changes.
    // Traced: two lines give run 0 at first 0 with 4 vertices, two triangles give run 1 at first 4
    // with 6, and the last line gives run 2 at first 10 with 2, for 12 vertices in all.
    const std::vector<DrawRun>& runs = batch.runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].kind, PrimitiveKind::lines);
    EXPECT_EQ(runs[0].first, 0u);
    EXPECT_EQ(runs[0].count, 4u);
    EXPECT_EQ(runs[1].kind, PrimitiveKind::triangles);
    EXPECT_EQ(runs[1].first, 4u);
    EXPECT_EQ(runs[1].count, 6u);
    EXPECT_EQ(runs[2].kind, PrimitiveKind::lines);
    EXPECT_EQ(runs[2].first, 10u);
    EXPECT_EQ(runs[2].count, 2u);
    EXPECT_EQ(batch.vertices().size(), 12u);

    // Clearing drops the runs as well as the vertices, so the next run starts at vertex 0 again
    // rather than after the old ones.
    batch.clear();
    EXPECT_TRUE(batch.empty());
    EXPECT_TRUE(batch.runs().empty());
    batch.addTriangle(v, v, v);
    ASSERT_EQ(batch.runs().size(), 1u);
    EXPECT_EQ(batch.runs()[0].first, 0u);
}

TEST(WebGlDrawBatchRuns, AFrameOfFloorAndModelsIsTwoRuns) {
    FixedFunctionPipeline pipeline;
    pipeline.viewport(0, 0, 1024, 768);
    pipeline.matrixMode(gl::projection);
    pipeline.perspective(90, 1, 1.5, 1000);
    pipeline.matrixMode(gl::modelView);
    pipeline.translate(0, -10, 0);
    // Turning lighting off and back on between the floor and the faces does not split a run; only
    // a change of primitive kind does, so the ten faces below join a single triangles run after
    // the lines.
    pipeline.setCapability(gl::lighting, false);
    pipeline.begin(gl::lines);
    for (int at = -200; at < 200; at += 5) {
        pipeline.vertex(-200, 0, static_cast<float>(at));
        pipeline.vertex(200, 0, static_cast<float>(at));
    }
    pipeline.end();
    pipeline.setCapability(gl::lighting, true);
    for (int face = 0; face < 10; ++face) {
        pipeline.begin(gl::polygon);
        pipeline.vertex(0, 0, -5);
        pipeline.vertex(1, 0, -5);
        pipeline.vertex(1, 1, -5);
        pipeline.vertex(0, 1, -5);
        pipeline.end();
    }
    const auto& runs = pipeline.batch().runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].kind, PrimitiveKind::lines);
    EXPECT_EQ(runs[1].kind, PrimitiveKind::triangles);
    // Each four-corner polygon becomes a fan of two triangles of three vertices, so ten faces give
    // 10 × 2 × 3 = 60 vertices in the one run.
    EXPECT_EQ(runs[1].count, 10u * 2u * 3u);
}

// --- Near plane ----------------------------------------------------------------

struct NearPlaneCase {
    const char* name;
    ClipVertex from, to;
    bool visible;
    // Where the ends should be afterwards (when visible).
    ClipVertex expectedFrom, expectedTo;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const NearPlaneCase& c, std::ostream* out) {
    *out << c.name;
}

class WebGlNearPlaneClipping : public ::testing::TestWithParam<NearPlaneCase> {};

// Only red is compared among the colour channels, because at() sets red, green and blue to the
// same grey.
void expectSameVertex(const ClipVertex& got, const ClipVertex& want) {
    EXPECT_FLOAT_EQ(got.position.x, want.position.x);
    EXPECT_FLOAT_EQ(got.position.y, want.position.y);
    EXPECT_FLOAT_EQ(got.position.z, want.position.z);
    EXPECT_FLOAT_EQ(got.position.w, want.position.w);
    EXPECT_FLOAT_EQ(got.colour.r, want.colour.r);
}

// clipLine moves the ends in place, so the copies are what get checked; the expected ends are
// compared only when the line is reported visible.
TEST_P(WebGlNearPlaneClipping, CutsAtZEqualsMinusWAndInterpolatesTheColour) {
    const NearPlaneCase& c = GetParam();
    ClipVertex from = c.from;
    ClipVertex to = c.to;
    ASSERT_EQ(NearPlaneClipper().clipLine(from, to), c.visible);
    if (c.visible) {
        expectSameVertex(from, c.expectedFrom);
        expectSameVertex(to, c.expectedTo);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, WebGlNearPlaneClipping,
    ::testing::Values(
        NearPlaneCase{"BothInFront", at(0, 0, 1, 2), at(1, 1, 3, 4), true, at(0, 0, 1, 2),
                      at(1, 1, 3, 4)},
        // Distances to the plane: 2 + 2 = 4 and -4 + 2 = -2: the cut is a
        // third of the way from the outside end.
        NearPlaneCase{"SecondEndBehind", at(0, 0, 2, 2, 0.0f), at(3, 0, -4, 2, 0.9f), true,
                      at(0, 0, 2, 2, 0.0f), at(2, 0, -2, 2, 0.6f)},
        NearPlaneCase{"FirstEndBehind", at(3, 0, -4, 2, 0.9f), at(0, 0, 2, 2, 0.0f), true,
                      at(2, 0, -2, 2, 0.6f), at(0, 0, 2, 2, 0.0f)},
        // Behind the eye w is negative: a line on the floor from in front
        // of the eye to behind it (distances 38.5 and -41.5).
        NearPlaneCase{"ThroughTheEye", at(0, -10, 18.5f, 20, 0.2f), at(4, -10, -21.5f, -20, 1.0f),
                      true, at(0, -10, 18.5f, 20, 0.2f),
                      at(1.925f, -10, -0.75f, 0.75f, 0.2f + 0.8f * 0.48125f)},
        NearPlaneCase{"OneEndOnThePlane", at(0, 0, -1, 1), at(0, 0, 3, 4), true, at(0, 0, -1, 1),
                      at(0, 0, 3, 4)},
        NearPlaneCase{"WhollyBehind", at(0, 0, -3, 2), at(1, 0, -5, -1), false, {}, {}}),
    [](const ::testing::TestParamInfo<NearPlaneCase>& param) { return param.param.name; });

// --- Primitive assembly ------------------------------------------------------

TEST(WebGlPrimitiveAssembly, PolygonIsAFanAroundItsFirstVertex) {
    DrawBatch batch;
    PrimitiveAssembler assembler(batch);
    assembler.begin(gl::polygon);
    for (int k = 0; k < 5; ++k) {
        assembler.add(at(static_cast<float>(k), 0, 0, 1));
    }
    assembler.end();
    const auto& v = batch.vertices();
    // Five corners give three triangles, (0,1,2), (0,2,3) and (0,3,4), all sharing vertex 0, so
    // the batch holds 9 vertices.
    ASSERT_EQ(v.size(), 9u);
    const float expected[9] = {0, 1, 2, 0, 2, 3, 0, 3, 4};
    for (std::size_t k = 0; k < 9; ++k) {
        EXPECT_EQ(v[k].position.x, expected[k]) << k;
    }
}

TEST(WebGlPrimitiveAssembly, ShortPolygonsUnpairedLineEndsAndUnknownModesDrawNothing) {
    DrawBatch batch;
    PrimitiveAssembler assembler(batch);
    assembler.begin(gl::polygon);
    assembler.add(at(0, 0, 0, 1));
    assembler.add(at(1, 0, 0, 1));
    // A two-corner polygon draws nothing.
    assembler.end();
    assembler.begin(gl::lines);
    assembler.add(at(0, 0, 0, 1));
    assembler.add(at(1, 0, 0, 1));
    assembler.add(at(2, 0, 0, 1));
    // With three line vertices, the first two form a line and the third is left unpaired.
    assembler.end();
    // begin reports an unsupported mode by returning false, and the vertices that follow add
    // nothing to the batch.
    EXPECT_FALSE(assembler.begin(0x0004)); // GL_TRIANGLES
    assembler.add(at(0, 0, 0, 1));
    assembler.add(at(1, 0, 0, 1));
    assembler.add(at(2, 0, 0, 1));
    assembler.end();
    // The next primitive starts clean: the dropped end does not pair up.
    assembler.begin(gl::lines);
    assembler.add(at(5, 0, 0, 1));
    assembler.end();
    // Only the line from x 0 to x 1 survives. The single vertex at x 5 does not pair with the end
    // dropped earlier.
    ASSERT_EQ(batch.vertices().size(), 2u);
    EXPECT_EQ(batch.vertices()[0].position.x, 0.0f);
    EXPECT_EQ(batch.vertices()[1].position.x, 1.0f);
}

TEST(WebGlPrimitiveAssembly, LineModeDrawsThePolygonsEdgesCutAtTheNearPlane) {
    DrawBatch batch;
    PrimitiveAssembler assembler(batch);
    ASSERT_TRUE(assembler.setPolygonMode(gl::line));
    assembler.begin(gl::polygon);
    assembler.add(at(0, 0, 0, 1));
    assembler.add(at(1, 0, 0, 1));
    // This corner's distance z + w is -4, so both edges that meet it are cut at the near plane.
    assembler.add(at(1, 1, -5, 1)); // in front of the near plane
    assembler.add(at(0, 1, 0, 1));
    assembler.end();
    ASSERT_EQ(batch.runs().size(), 1u);
    EXPECT_EQ(batch.runs()[0].kind, PrimitiveKind::lines);
    // Four edges of two ends each give 8 vertices, whether or not an edge was cut. The check below
    // allows 1e-6 of rounding at the cut ends, where z + w is 0.
    ASSERT_EQ(batch.vertices().size(), 8u);
    for (const ClipVertex& v : batch.vertices()) {
        EXPECT_GE(v.position.z + v.position.w, -1e-6f);
    }
    // Point mode is refused, and setPolygonMode returns false for it.
    EXPECT_FALSE(assembler.setPolygonMode(gl::point));
}

// --- Matrix stacks -------------------------------------------------------------

TEST(WebGlMatrixStackLimits, PushOnAFullStackAndPopOfTheLastMatrixChangeNothing) {
    MatrixStack stack(3);
    stack.load(Matrix4::translation(1, 2, 3));
    // Popping the only matrix is ignored, which is the first ignored operation, so the loaded
    // translation stays on top; at(0, 3) reads its x component.
    stack.pop();
    EXPECT_EQ(stack.depth(), 1u);
    EXPECT_EQ(stack.top().at(0, 3), 1.0f);
    stack.push();
    stack.push();
    stack.multiply(Matrix4::translation(1, 0, 0));
    // The stack already holds its capacity of 3, so this push is ignored, the second ignored
    // operation. The top still carries x 1 + 1 = 2.
    stack.push();
    EXPECT_EQ(stack.depth(), 3u);
    EXPECT_EQ(stack.top().at(0, 3), 2.0f);
    stack.pop();
    // The pop removes the multiplied copy, leaving the pushed copy with x 1.
    EXPECT_EQ(stack.top().at(0, 3), 1.0f);
    EXPECT_EQ(stack.ignoredOperations(), 2u);
}

// --- Unsupported calls -----------------------------------------------------------

TEST(WebGlUnsupportedCalls, AreReportedOnceEachAndChangeNothing) {
    FixedFunctionPipeline pipeline;
    const float white[4] = {1, 1, 1, 1};
    // Depth testing returns false here, yet it does not appear among the reported messages below.
    EXPECT_FALSE(pipeline.setCapability(gl::depthTest, true)); // left to the caller
    pipeline.matrixMode(0x1702);                               // GL_TEXTURE
    pipeline.matrixMode(0x1702);
    pipeline.polygonMode(gl::frontAndBack, gl::point);
    pipeline.light(gl::light0 + 8, gl::diffuse, white);
    pipeline.material(gl::front, gl::diffuse, 1.0f); // glMaterialf takes only shininess
    // Everything between this begin and end is dropped, which keeps the batch empty.
    pipeline.begin(0x0004);                          // GL_TRIANGLES
    pipeline.vertex(0, 0, 0);
    pipeline.vertex(1, 0, 0);
    pipeline.vertex(0, 1, 0);
    pipeline.end();
    EXPECT_TRUE(pipeline.batch().empty());
    const std::vector<std::string> reported = pipeline.unsupportedCalls().takeNew();
    // Each message names the call with its argument as four uppercase hex digits. The texture
    // matrix mode, set twice, appears once, and light0 + 8 is reported as out of range.
    EXPECT_EQ(reported, (std::vector<std::string>{
                            "glMatrixMode(0x1702) is not supported",
                            "glPolygonMode(0x1B00) is not supported",
                            "glLightfv light(0x4008) is not supported",
                            "glMaterialf(0x1201) is not supported",
                            "glBegin(0x0004) is not supported",
                        }));
    // takeNew drained the report above, and a call already reported is not reported again, so
    // nothing new appears.
    pipeline.matrixMode(0x1702);
    EXPECT_TRUE(pipeline.unsupportedCalls().takeNew().empty());
}

TEST(WebGlUnsupportedCalls, TheProgramsOwnCallsAreAllSupported) {
    FixedFunctionPipeline pipeline;
    const float colour[4] = {1, 1, 0, 1};
    pipeline.shadeModel(gl::smooth);
    pipeline.polygonMode(gl::frontAndBack, gl::fill);
    for (auto name : {gl::ambient, gl::diffuse, gl::position}) {
        pipeline.light(gl::light0 + 1, name, colour);
    }
    // setCapability returns true for capabilities the pipeline handles, here the second light and
    // lighting.
    EXPECT_TRUE(pipeline.setCapability(gl::light0 + 1, true));
    for (auto name : {gl::ambient, gl::diffuse, gl::specular, gl::emission}) {
        pipeline.material(gl::front, name, colour);
    }
    pipeline.material(gl::front, gl::shininess, 10.0f);
    EXPECT_TRUE(pipeline.setCapability(gl::lighting, true));
    EXPECT_TRUE(pipeline.unsupportedCalls().empty());
}

// --- Vertex buffer ---------------------------------------------------------------

TEST(WebGlVertexBufferLayout, OneColouredPrimitivesGetExactLevelsOthersKeepTheirColours) {
    DrawBatch batch;
    const ClipVertex grey1{{1.5f, -2, 3, 4}, {0.7f, 0.7f, 0.7f, 1}};
    const ClipVertex grey2{{-1, 0.25f, 0, 1}, {0.7f, 0.7f, 0.7f, 1}};
    batch.addLine(grey1, grey2);
    const ClipVertex lit1{{0, 0, 0, 1}, {0.7f, 0.3f, 0, 1}};
    const ClipVertex lit2{{1, 0, 0, 1}, {0.9f, 0.3f, 0, 1}};
    const ClipVertex lit3{{0, 1, 0, 1}, {0.5f, 0.2f, 0, 1}};
    batch.addTriangle(lit1, lit2, lit3);
    // A face lit alike at every corner: one colour, out of range too.
    const ClipVertex bright{{0, 0, 1, 1}, {1.5f, -0.5f, 0.95f, 1}};
    batch.addTriangle(bright, bright, bright);
    VertexPacker packer;
    packer.pack(batch);
    const std::vector<float>& floats = packer.floats();
    // Eight vertices of eight floats each: position x, y, z, w followed by r, g, b, a.
    ASSERT_EQ(floats.size(), 8 * VertexPacker::floatsPerVertex);
    auto vertex = [&](std::size_t k) {
        const float* f = floats.data() + k * VertexPacker::floatsPerVertex;
        return std::vector<float>(f, f + VertexPacker::floatsPerVertex);
    };
    // 0.7 is 178.5 levels; the desktop stores 178.
    const float level178 = 178.0f / 255.0f;
    EXPECT_EQ(vertex(0), (std::vector<float>{1.5f, -2, 3, 4, level178, level178, level178, 1}));
    EXPECT_EQ(vertex(1), (std::vector<float>{-1, 0.25f, 0, 1, level178, level178, level178, 1}));
    // The lit triangle's corners differ in colour, so their floats pass through unchanged.
    EXPECT_EQ(vertex(2), (std::vector<float>{0, 0, 0, 1, 0.7f, 0.3f, 0, 1}));
    EXPECT_EQ(vertex(3), (std::vector<float>{1, 0, 0, 1, 0.9f, 0.3f, 0, 1}));
    EXPECT_EQ(vertex(4), (std::vector<float>{0, 1, 0, 1, 0.5f, 0.2f, 0, 1}));
    // Every corner of this triangle has the same colour, so it is quantised like the grey line:
    // 1.5 clamps to 255 and gives 1, -0.5 clamps to 0, and 0.95 is 242.25 levels, which gives 242.
    EXPECT_EQ(vertex(7), (std::vector<float>{0, 0, 1, 1, 1, 0, 242.0f / 255.0f, 1}));
}

TEST(WebGlColourLevels, OutOfRangeAndNaNAreClamped) {
    // Values below 0 clamp to level 0 and values above 1, infinity included, clamp to 255. NaN
    // maps to 0.
    EXPECT_EQ(ColourQuantiser::level(-0.25f), 0);
    EXPECT_EQ(ColourQuantiser::level(7.0f), 255);
    EXPECT_EQ(ColourQuantiser::level(std::numeric_limits<float>::infinity()), 255);
    EXPECT_EQ(ColourQuantiser::level(std::numeric_limits<float>::quiet_NaN()), 0);
    // Halfway cases go to the even level in this build's float arithmetic
    // as in the browser's (WebAssembly's): 0.7 is 178.5 levels.
    EXPECT_EQ(ColourQuantiser::level(0.7f), 178);
    // 0.5 is 127.5 levels, and the tie goes to the even level, 128.
    EXPECT_EQ(ColourQuantiser::level(0.5f), 128);
}

} // namespace
