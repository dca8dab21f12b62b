// Files large enough to span many read blocks and several ranges of the
// loader's work, with long lines, CRLF lines and carriage-return-only text
// placed across those boundaries. The expected record is built alongside the
// text, statement by statement, so it does not depend on any reader.

#include "tests/support/FixtureText.h"
#include "tests/support/ObjRecordComparison.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TemporaryWorkingDirectory.h"

#include "model/Object.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using plovin::test::expectRecordEntries;
using plovin::test::padded;
using plovin::test::RecordDifferences;
using plovin::test::StdoutCapture;
using plovin::test::TemporaryWorkingDirectory;

// Large enough for several ranges of several blocks each.
constexpr int linesPerLargeFile = 150'000;
// Statements of the carriage-return-only file; a fifth of them are read.
constexpr int crOnlyStatements = 20'000;
constexpr std::size_t pieceLength = 254;
constexpr std::size_t crOnlyStatementLength = pieceLength / 2;

// A file's text together with the record loading it must give.
struct ExpectedModel {
    std::string text;
    std::vector<ObjVector> vertices;
    std::vector<ObjVector> normals;
    std::vector<ObjFace> faces;

    std::string countsLine() const {
        char line[128];
        std::snprintf(line, sizeof line, "%zu Vertexs, %zu Normals, 0 TexCoord, %zu Faces \n",
                      vertices.size(), normals.size(), faces.size());
        return line;
    }
};

// Values with a short exact decimal form, so text and float agree exactly.
ObjVector valuesFor(int i) {
    const auto base = static_cast<float>(i % 100'000);
    return {base + 0.25f, -base * 0.5f, 3.0f};
}

std::string vectorStatement(const char* keyword, const ObjVector& v) {
    char line[96];
    std::snprintf(line, sizeof line, "%s %.3f %.3f %.3f", keyword, static_cast<double>(v.x),
                  static_cast<double>(v.y), static_cast<double>(v.z));
    return line;
}

ObjFace faceFor(int i, int corners) {
    ObjFace f{};
    for (int k = 0; k < corners; ++k) {
        f.vertex[k] = i + k + 1;
        f.normal[k] = (i + k) % 7 + 1;
    }
    return f;
}

std::string faceStatement(const ObjFace& f) {
    std::string line = "f";
    for (int k = 0; k < 4 && f.vertex[k] != 0; ++k) {
        line += " " + std::to_string(f.vertex[k]) + "//" + std::to_string(f.normal[k]);
    }
    return line;
}

// Line after line of every kind: plain and CRLF statements, triangles and
// quads, a 300-character comment whose second piece is a vertex, a line of
// exactly one piece followed by a blank line.
ExpectedModel mixedLineFile() {
    ExpectedModel m;
    for (int i = 0; i < linesPerLargeFile; ++i) {
        const ObjVector v = valuesFor(i);
        switch (i % 7) {
        case 0:
            m.text += vectorStatement("v", v) + "\n";
            m.vertices.push_back(v);
            break;
        case 1:
            m.text += vectorStatement("vn", v) + "\r\n";
            m.normals.push_back(v);
            break;
        case 2:
            m.faces.push_back(faceFor(i, 3));
            m.text += faceStatement(m.faces.back()) + "\n";
            break;
        case 3:
            m.text += padded("# long", pieceLength, '-') +
                      padded(vectorStatement("v", v) + " ", 300 - pieceLength, '-') + "\n";
            m.vertices.push_back(v);
            break;
        case 4:
            m.faces.push_back(faceFor(i, 4));
            m.text += faceStatement(m.faces.back()) + "\r\n";
            break;
        case 5:
            m.text += padded("# one piece", pieceLength, '=') + "\n\n";
            break;
        default:
            m.text += "g part" + std::to_string(i) + "\n";
            break;
        }
    }
    return m;
}

// One line of carriage-return-ended statements of half a piece each: only
// every second statement starts a piece and is seen.
ExpectedModel crOnlyFile() {
    ExpectedModel m;
    for (int i = 0; i < crOnlyStatements; ++i) {
        const bool startsPiece = i % 2 == 0;
        const ObjVector v = valuesFor(i);
        std::string statement;
        switch (i % 5) {
        case 0:
            statement = vectorStatement("v", v);
            if (startsPiece) {
                m.vertices.push_back(v);
            }
            break;
        case 1:
            statement = vectorStatement("vn", v);
            if (startsPiece) {
                m.normals.push_back(v);
            }
            break;
        case 2: {
            const ObjFace f = faceFor(i, 4);
            statement = faceStatement(f);
            if (startsPiece) {
                m.faces.push_back(f);
            }
            break;
        }
        default:
            statement = "# comment " + std::to_string(i);
            break;
        }
        m.text += padded(statement, crOnlyStatementLength - 1, ' ') + "\r";
    }
    return m;
}

void expectLoadedAs(const ExpectedModel& expected) {
    TemporaryWorkingDirectory directory;
    directory.writeModel("large", expected.text);
    Object object;
    StdoutCapture capture;
    object.ObjLoadModel("large");
    const std::string report = capture.finish();

    EXPECT_EQ(report, "Data/Models/large.obj\nfile opened\n" + expected.countsLine());
    ASSERT_NE(object.model, nullptr);
    // Stop at the first difference: one misplaced boundary shifts everything.
    expectRecordEntries(*object.model, expected.vertices, expected.normals, expected.faces,
                        RecordDifferences::stopAtFirst);
}

TEST(ObjLoadModelLargeFile, MixedLinesAcrossReadBoundaries) {
    expectLoadedAs(mixedLineFile());
}

TEST(ObjLoadModelLargeFile, CarriageReturnOnlyTextAcrossReadBoundaries) {
    expectLoadedAs(crOnlyFile());
}

} // namespace
