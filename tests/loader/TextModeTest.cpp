// The model files are opened in text mode ("rt"). Where the C library
// translates text (Windows: CR LF becomes LF, and a Ctrl-Z byte ends the
// input), both readers see the translated stream; elsewhere every byte
// arrives as it is. This table says which files give a different model on
// such a platform, and holds the two readers to each other on every one,
// in blocks of every size.
#include "ReaderComparison.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TemporaryDirectory.h"

#include "model/ObjReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

#if defined(_WIN32)
constexpr bool textModeTranslates = true;
#else
constexpr bool textModeTranslates = false;
#endif

struct TextModeCase {
    const char* label;
    std::string bytes;
    // Vertices the model gets where text mode leaves bytes alone, and where
    // it translates them.
    int verticesAsIs;
    int verticesTranslated;
};

const std::string ctrlZ = "\x1A";

// The reader's default blocks, and small ones that put block boundaries
// everywhere in small files.
std::vector<ObjReader::Settings> blockSizes() {
    std::vector<ObjReader::Settings> sizes(3);
    sizes[1].blockSize = ObjPieceScanner::pieceLength;
    sizes[2].blockSize = 4096;
    return sizes;
}

// `lines` lines "v 1 2 3\n" with the byte at `offset` replaced by Ctrl-Z.
std::string vertexLinesWithCtrlZ(int lines, std::size_t offset) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += "v 1 2 3\n";
    }
    text[offset] = ctrlZ[0];
    return text;
}

TEST(TextMode, PlatformDifferencesAndAgreement) {
    const std::string longComment = "#" + std::string(252, '-');
    // 67,501 lines of 8 bytes: 540,008 bytes, past the reader's second
    // 256 KiB block, where a C runtime's fread may go on past a Ctrl-Z.
    constexpr int longFileLines = 67501;
    constexpr std::size_t secondBlockEnd = 2 * ObjPieceScanner::defaultBlockSize;
    const TextModeCase cases[] = {
        // CR LF: the CR that a translation drops is blank space to the
        // scan, and it only ever ends a line, so no piece starts elsewhere.
        {"CR LF lines", "v 1 2 3\r\nv 4 5 6\r\nvn 0 0 1\r\nf 1//1 2//1 1//1\r\n", 2, 2},
        {"CR LF after a line of a whole piece", longComment + "#\r\nv 1 2 3\r\n", 1, 1},
        {"CR LF after a line one short of a piece", longComment + "\r\nv 1 2 3\r\n", 1, 1},
        {"lone CR stays", "v 1 2 3\rv 4 5 6\r\n", 1, 1},
        // Ctrl-Z: an ordinary byte, or the end of the input.
        {"Ctrl-Z inside a number", "v 1 2 3\nv 4 5" + ctrlZ + "6\nv 7 8 9\n", 3, 2},
        {"Ctrl-Z at the end of a line", "v 1 2 3" + ctrlZ + "\nv 4 5 6\n", 2, 1},
        {"Ctrl-Z first", ctrlZ + "v 1 2 3\nv 4 5 6\n", 1, 0},
        // In place of the "v" of the line just past the second block
        // boundary, and of a newline a little before it.
        {"Ctrl-Z just past the second block boundary",
         vertexLinesWithCtrlZ(longFileLines, secondBlockEnd + 8), longFileLines - 1,
         static_cast<int>(secondBlockEnd / 8) + 1},
        {"Ctrl-Z in place of a newline before the second block boundary",
         vertexLinesWithCtrlZ(longFileLines, 524055), longFileLines - 1, 524055 / 8 + 1},
    };
    const plovin::test::TemporaryDirectory directory;
    const std::string path = (directory.path() / "case.obj").string();
    for (const ObjReader::Settings& settings : blockSizes()) {
        ReaderComparison comparison(settings);
        for (const TextModeCase& c : cases) {
            const std::string label =
                c.label + std::string(" in blocks of ") + std::to_string(settings.blockSize);
            EXPECT_EQ(comparison.compareBytes(c.bytes), "") << label;

            plovin::test::writeFileBytes(path, c.bytes);
            ObjModel model;
            const ObjReadOutcome outcome = ObjReader(settings).read(path.c_str(), model);
            EXPECT_EQ(outcome.status, ObjReadOutcome::Status::Loaded) << label;
            EXPECT_EQ(model.vertexCount, textModeTranslates ? c.verticesTranslated : c.verticesAsIs)
                << label;
        }
    }
}

} // namespace
