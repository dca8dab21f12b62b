// The model files are opened in text mode ("rt"). Where the C library
// translates text (Windows: CR LF becomes LF, and a Ctrl-Z byte ends the
// input), both readers see the translated stream; elsewhere every byte
// arrives as it is. This table says which files give a different model on
// such a platform, and holds the two readers to each other on every one.
#include "ReaderComparison.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TemporaryDirectory.h"

#include "model/ObjReader.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(TextMode, PlatformDifferencesAndAgreement) {
    const std::string longComment = "#" + std::string(252, '-');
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
    };
    ReaderComparison comparison;
    const plovin::test::TemporaryDirectory directory;
    const std::string path = (directory.path() / "case.obj").string();
    for (const TextModeCase& c : cases) {
        EXPECT_EQ(comparison.compareBytes(c.bytes), "") << c.label;

        plovin::test::writeFileBytes(path, c.bytes);
        ObjModel model;
        const ObjReadOutcome outcome = ObjReader().read(path.c_str(), model);
        EXPECT_EQ(outcome.status, ObjReadOutcome::Status::Loaded) << c.label;
        EXPECT_EQ(model.vertexCount, textModeTranslates ? c.verticesTranslated : c.verticesAsIs)
            << c.label;
    }
}

} // namespace
