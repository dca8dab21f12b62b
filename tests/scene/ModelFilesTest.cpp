// The shipped model files: that they are exactly what the generator writes,
// and that the program's own reader gets meshes from them that draw
// correctly: indices in range, unit normals, closed surfaces whose faces wind
// counter-clockwise seen from outside, matching their outward normals.

#include "model/ObjReader.h"
#include "scene/ModelNames.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;
using plovin::test::readFileBytes;
using plovin::test::TemporaryDirectory;

const fs::path committedModels = PLOVIN_COMMITTED_MODELS_DIR;
const std::string meshGenerator = PLOVIN_MESHGEN_PATH;

// Enough for a smooth frame rate in immediate mode on a software renderer.
constexpr int faceBudget = 4000;
constexpr float unitTolerance = 1e-5f;

TEST(ModelFiles, AreExactlyWhatTheGeneratorWrites) {
    TemporaryDirectory out;
    const std::string command = "'" + meshGenerator + "' '" + out.path().string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* name : sceneModelNames) {
        const std::string file = std::string(name) + ".obj";
        const std::string generated = readFileBytes(out.path() / file);
        ASSERT_FALSE(generated.empty()) << file;
        EXPECT_TRUE(generated == readFileBytes(committedModels / file))
            << file << " differs from the generator's output; regenerate it with "
            << "plovin_meshgen Data/Models";
    }
}

struct Vec {
    double x, y, z;
};

Vec toVec(const ObjVector& v) {
    return {v.x, v.y, v.z};
}
Vec cross(const Vec& a, const Vec& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const Vec& a, const Vec& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

class ShippedModel : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        path = committedModels / (std::string(GetParam()) + ".obj");
        ASSERT_EQ(ObjReader().read(path.string().c_str(), model).status,
                  ObjReadOutcome::Status::Loaded)
            << path;
        ASSERT_GT(model.faceCount, 0) << path;
    }

    int cornerCount(const ObjFace& face) const { return face.vertex[3] == 0 ? 3 : 4; }

    Vec corner(const ObjFace& face, int k) const {
        return toVec(model.vertices[face.vertex[k] - 1]);
    }

    fs::path path;
    ObjModel model;
};

// The reader fills at most four corners and picks the face pattern from the
// presence of "vt" lines, so every face line must be 3 or 4 corners of v//n.
TEST_P(ShippedModel, FaceLinesAreThreeOrFourCornersOfVertexAndNormal) {
    EXPECT_EQ(model.texCoordCount, 0);
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("f ", 0) != 0) {
            continue;
        }
        std::istringstream corners(line.substr(2));
        std::string corner;
        int count = 0;
        while (corners >> corner) {
            int v = 0;
            int n = 0;
            char rest = 0;
            EXPECT_EQ(std::sscanf(corner.c_str(), "%d//%d%c", &v, &n, &rest), 2) << line;
            ++count;
        }
        EXPECT_TRUE(count == 3 || count == 4) << line;
    }
}

TEST_P(ShippedModel, StaysWithinTheFaceBudget) {
    EXPECT_LE(model.faceCount, faceBudget);
}

TEST_P(ShippedModel, EveryFaceIndexIsInRange) {
    for (int f = 0; f < model.faceCount; ++f) {
        const ObjFace& face = model.faces[f];
        for (int k = 0; k < cornerCount(face); ++k) {
            EXPECT_GE(face.vertex[k], 1) << "face " << f + 1 << " corner " << k;
            EXPECT_LE(face.vertex[k], model.vertexCount) << "face " << f + 1 << " corner " << k;
            EXPECT_GE(face.normal[k], 1) << "face " << f + 1 << " corner " << k;
            EXPECT_LE(face.normal[k], model.normalCount) << "face " << f + 1 << " corner " << k;
        }
    }
}

TEST_P(ShippedModel, NormalsHaveUnitLength) {
    for (int i = 0; i < model.normalCount; ++i) {
        const Vec n = toVec(model.normals[i]);
        EXPECT_NEAR(std::sqrt(dot(n, n)), 1.0, unitTolerance) << "normal " << i + 1;
    }
}

// Counter-clockwise seen from outside: the face's own normal (from its
// winding) lies on the same side as the normals of its corners.
TEST_P(ShippedModel, FacesWindTheWayTheirNormalsPoint) {
    for (int f = 0; f < model.faceCount; ++f) {
        const ObjFace& face = model.faces[f];
        const int corners = cornerCount(face);
        Vec winding{0, 0, 0};
        for (int k = 0; k < corners; ++k) {
            const Vec c = cross(corner(face, k), corner(face, (k + 1) % corners));
            winding = {winding.x + c.x, winding.y + c.y, winding.z + c.z};
        }
        ASSERT_GT(dot(winding, winding), 0.0) << "face " << f + 1 << " has no area";
        for (int k = 0; k < corners; ++k) {
            EXPECT_GT(dot(winding, toVec(model.normals[face.normal[k] - 1])), 0.0)
                << "face " << f + 1 << " corner " << k;
        }
    }
}

// Every edge is shared by exactly two faces that run it in opposite
// directions, and the enclosed volume is positive: the surface is closed and
// its fronts, hence the normals that agree with them, face outwards.
TEST_P(ShippedModel, IsAClosedSurfaceFacingOutwards) {
    std::map<std::pair<int, int>, int> directedEdges;
    double sixTimesVolume = 0.0;
    for (int f = 0; f < model.faceCount; ++f) {
        const ObjFace& face = model.faces[f];
        const int corners = cornerCount(face);
        for (int k = 0; k < corners; ++k) {
            ++directedEdges[{face.vertex[k], face.vertex[(k + 1) % corners]}];
        }
        for (int k = 1; k + 1 < corners; ++k) {
            sixTimesVolume += dot(corner(face, 0), cross(corner(face, k), corner(face, k + 1)));
        }
    }
    for (const auto& [edge, uses] : directedEdges) {
        EXPECT_EQ(uses, 1) << "edge " << edge.first << "-" << edge.second;
        EXPECT_EQ(directedEdges.count({edge.second, edge.first}), 1u)
            << "edge " << edge.first << "-" << edge.second << " is open";
    }
    EXPECT_GT(sixTimesVolume, 0.0);
}

INSTANTIATE_TEST_SUITE_P(SceneModels, ShippedModel, ::testing::ValuesIn(sceneModelNames),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param);
                         });

} // namespace
