// Loading through Object::ObjLoadModel from Data/Models/ under a temporary
// working directory, checking the exact console report and the record.

#include "tests/support/FixtureText.h"
#include "tests/support/ObjRecordBuilders.h"
#include "tests/support/ObjRecordComparison.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TemporaryWorkingDirectory.h"

#include "model/Object.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using plovin::test::expectEmptyRecord;
using plovin::test::expectRecordEntries;
using plovin::test::face;
using plovin::test::padded;
using plovin::test::RecordDifferences;
using plovin::test::StdoutCapture;
using plovin::test::TemporaryWorkingDirectory;

constexpr const char* modelName = "case";
constexpr const char* reportHead = "Data/Models/case.obj\nfile opened\n";

// One file and everything loading it must give.
struct LoaderCase {
    const char* label;
    std::string fileText;
    std::string countsLine;
    std::int32_t texCoordCount;
    std::vector<ObjVector> vertices;
    std::vector<ObjVector> normals;
    std::vector<ObjFace> faces;
};

std::ostream& operator<<(std::ostream& out, const LoaderCase& c) {
    return out << c.label;
}

std::string replaceLineEnds(const std::string& text, const std::string& lineEnd) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += lineEnd;
        } else {
            out += c;
        }
    }
    return out;
}

// Triangle, quad and a five-corner face (of which four corners are kept),
// among the statements the loader passes over.
const std::string polygonsWithNormals = "# two faces and a pentagon\n"
                                        "mtllib scene.mtl\n"
                                        "o thing\n"
                                        "v 0 0 0\n"
                                        "v 1 0 0\n"
                                        "\n"
                                        "v 1 1 0\n"
                                        "v 0 1 0\n"
                                        "v 0.5 2 0\n"
                                        "vn 0 0 1\n"
                                        "vn 0 1 0\n"
                                        "g group\n"
                                        "s off\n"
                                        "usemtl grey\n"
                                        "f 1//1 2//1 3//1\n"
                                        "f 1//2 2//2 3//2 4//2\n"
                                        "f 1//1 2//2 3//1 4//2 5//1\n";

const std::vector<ObjVector> polygonVertices = {
    {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5f, 2, 0}};
const std::vector<ObjVector> polygonNormals = {{0, 0, 1}, {0, 1, 0}};
const std::vector<ObjFace> polygonFaces = {face({1, 2, 3, 0}, {1, 1, 1, 0}),
                                           face({1, 2, 3, 4}, {2, 2, 2, 2}),
                                           face({1, 2, 3, 4}, {1, 2, 1, 2})};
const char* const polygonCounts = "5 Vertexs, 2 Normals, 0 TexCoord, 3 Faces \n";

// A carriage-return-only file is a single line, read in pieces of 254
// characters. Each statement here is 127 characters long with its CR, so the
// pieces start with the first, third and fifth statement; only those are seen.
std::string crOnlyFile() {
    const std::vector<std::string> statements = {"v 1 1 1", "v 2 2 2", "f 1//0 2//0 3//0",
                                                 "v 4 4 4", "v 5 5 5"};
    std::string text;
    for (const std::string& s : statements) {
        text += padded(s, 126, ' ') + "\r";
    }
    return text;
}

// A 300-character comment arrives as a 254-character piece and a second
// piece of its own, which here starts with "v ".
std::string longCommentFile() {
    const std::string firstPiece = padded("# a long comment", 254, '#');
    const std::string secondPiece = padded("v 7 8 9 # still the same comment ", 46, '#');
    return "v 1 2 3\n" + firstPiece + secondPiece + "\n";
}

std::vector<LoaderCase> loaderCases() {
    return {
        {"PolygonsWithNormals", polygonsWithNormals, polygonCounts, 0, polygonVertices,
         polygonNormals, polygonFaces},
        {"CarriageReturnLineFeedReadsLikeLineFeed", replaceLineEnds(polygonsWithNormals, "\r\n"),
         polygonCounts, 0, polygonVertices, polygonNormals, polygonFaces},
        {"VertexTexCoordNormalPattern",
         "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
         "vt 0 0\nvt 1 0\nvt 1 1\n"
         "vn 0 0 1\n"
         "f 1/4/7 2/5/8 3/6/9\n"
         "f 4/3/1 3/2/1 2/1/1 1/1/1\n",
         "4 Vertexs, 1 Normals, 3 TexCoord, 2 Faces \n",
         3,
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
         {{0, 0, 1}},
         {face({1, 2, 3, 0}, {7, 8, 9, 0}, {4, 5, 6, 0}),
          face({4, 3, 2, 1}, {1, 1, 1, 1}, {3, 2, 1, 1})}},
        // The pattern is chosen once per file: one "vt", even after the
        // faces, makes every face v/t/n, so a v//n face stops after its
        // first vertex index.
        {"OneTexCoordSwitchesEveryFaceToTheSlashedPattern",
         "v 0 0 0\nv 1 0 0\nv 1 1 0\n"
         "vn 1 0 0\nvn 0 1 0\nvn 0 0 1\n"
         "f 1//1 2//2 3//3\n"
         "f 3 2 1\n"
         "vt 0.5 0.5\n",
         "3 Vertexs, 3 Normals, 1 TexCoord, 2 Faces \n",
         1,
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}},
         {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
         {face({1, 0, 0, 0}, {0, 0, 0, 0}), face({3, 0, 0, 0}, {0, 0, 0, 0})}},
        {"FaceWithoutSlashesKeepsOnlyItsFirstIndex",
         "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n",
         "3 Vertexs, 0 Normals, 0 TexCoord, 1 Faces \n",
         0,
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}},
         {},
         {face({1, 0, 0, 0}, {0, 0, 0, 0})}},
        {"TabAfterVIsNotAVertex",
         "v\t1 2 3\nv 4 5 6\n",
         "1 Vertexs, 0 Normals, 0 TexCoord, 0 Faces \n",
         0,
         {{4, 5, 6}},
         {},
         {}},
        {"IndentedStatementsAreIgnored",
         " v 1 2 3\n\tv 1 2 3\n f 1//1 2//1 3//1\n vn 0 0 1\nv 4 5 6\n",
         "1 Vertexs, 0 Normals, 0 TexCoord, 0 Faces \n",
         0,
         {{4, 5, 6}},
         {},
         {}},
        {"SecondPieceOfALongLineIsClassifiedOnItsOwn",
         longCommentFile(),
         "2 Vertexs, 0 Normals, 0 TexCoord, 0 Faces \n",
         0,
         {{1, 2, 3}, {7, 8, 9}},
         {},
         {}},
        {"CarriageReturnOnlyFileIsReadInPieces",
         crOnlyFile(),
         "2 Vertexs, 0 Normals, 0 TexCoord, 1 Faces \n",
         0,
         {{1, 1, 1}, {5, 5, 5}},
         {},
         {face({1, 2, 3, 0}, {0, 0, 0, 0})}},
        {"ValuesAfterTheThirdNumberAreIgnored",
         "v 1.5 -2.25 3e2 0.5\nvn 0 0 1 9\n",
         "1 Vertexs, 1 Normals, 0 TexCoord, 0 Faces \n",
         0,
         {{1.5f, -2.25f, 300}},
         {{0, 0, 1}},
         {}},
        // Every classified line takes its slot, read or not, and whatever a
        // line does not supply is zero. The last line has no line end.
        {"MalformedLinesKeepTheirSlotsWithZeroes",
         "v 1 2\nv x y z\nv\nv 7 8 9\nvn 1\nf 2//\nf 1//1 2//1 3//1",
         "3 Vertexs, 1 Normals, 0 TexCoord, 2 Faces \n",
         0,
         {{1, 2, 0}, {0, 0, 0}, {7, 8, 9}},
         {{1, 0, 0}},
         {face({2, 0, 0, 0}, {0, 0, 0, 0}), face({1, 2, 3, 0}, {1, 1, 1, 0})}},
        // Numbers are read as the C library scans them with no locale set:
        // signs, exponents, hexadecimal floats, any blanks between fields; a
        // comma ends a number, and a hexadecimal face index reads as its 0.
        {"NumberFormsAsTheCLibraryReadsThem",
         "v +1. -.5 1e+2\n"
         "v 0x1p3  -0X.8P1\t2.5E-1\n"
         "v 1,5 2 3\n"
         "vn -0 007 1e-1\n"
         "f +1//-2  0x3//4 5//6\n"
         "f 1//1\t2//1   3//1\n",
         "3 Vertexs, 1 Normals, 0 TexCoord, 2 Faces \n",
         0,
         {{1, -0.5f, 100}, {8, -1, 0.25f}, {1, 0, 0}},
         {{-0.0f, 7, 0.1f}},
         {face({1, 0, 0, 0}, {-2, 0, 0, 0}), face({1, 2, 3, 0}, {1, 1, 1, 0})}},
        {"EmptyFile", "", "0 Vertexs, 0 Normals, 0 TexCoord, 0 Faces \n", 0, {}, {}, {}},
    };
}

class ObjLoadModelCase : public testing::TestWithParam<LoaderCase> {};

TEST_P(ObjLoadModelCase, ReportsAndFillsTheRecord) {
    const LoaderCase& c = GetParam();
    TemporaryWorkingDirectory directory;
    directory.writeModel(modelName, c.fileText);

    Object object;
    StdoutCapture capture;
    object.ObjLoadModel(modelName);
    const std::string report = capture.finish();

    EXPECT_EQ(report, reportHead + c.countsLine);
    ASSERT_NE(object.model, nullptr);
    const ObjModel& model = *object.model;
    ASSERT_NO_FATAL_FAILURE(
        expectRecordEntries(model, c.vertices, c.normals, c.faces, RecordDifferences::reportEach));
    EXPECT_EQ(model.texCoordCount, c.texCoordCount);
    EXPECT_EQ(model.texCoords, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, ObjLoadModelCase, testing::ValuesIn(loaderCases()),
                         [](const testing::TestParamInfo<LoaderCase>& caseInfo) {
                             return std::string(caseInfo.param.label);
                         });

// A missing file is reported without a counts line and leaves an empty record.
TEST(ObjLoadModel, MissingFileReportsFailureAndKeepsAnEmptyRecord) {
    TemporaryWorkingDirectory directory;
    Object object;
    StdoutCapture capture;
    object.ObjLoadModel("absent");
    const std::string report = capture.finish();

    EXPECT_EQ(report, "Data/Models/absent.obj\n*** Failed to open the file !\n");
    ASSERT_NE(object.model, nullptr);
    expectEmptyRecord(*object.model);
}

// The path is taken relative to the working directory, and a failure does
// not keep the next model from loading.
TEST(ObjLoadModel, ModelsLoadInTurnAfterAMissingOne) {
    TemporaryWorkingDirectory directory;
    directory.writeModel("first", "v 1 2 3\n");
    directory.writeModel("third", "vn 0 0 1\nvn 0 1 0\n");
    Object first;
    Object second;
    Object third;
    StdoutCapture capture;
    first.ObjLoadModel("first");
    second.ObjLoadModel("second");
    third.ObjLoadModel("third");
    const std::string report = capture.finish();

    EXPECT_EQ(report, "Data/Models/first.obj\nfile opened\n"
                      "1 Vertexs, 0 Normals, 0 TexCoord, 0 Faces \n"
                      "Data/Models/second.obj\n*** Failed to open the file !\n"
                      "Data/Models/third.obj\nfile opened\n"
                      "0 Vertexs, 2 Normals, 0 TexCoord, 0 Faces \n");
    ASSERT_NE(third.model, nullptr);
    ASSERT_EQ(third.model->normalCount, 2);
    EXPECT_EQ(third.model->normals[1], (ObjVector{0, 1, 0}));
}

} // namespace
