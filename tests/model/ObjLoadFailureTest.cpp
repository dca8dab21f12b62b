// Files that open but cannot be read whole: a directory, a pipe, a read
// error or a file that changes between the two passes, and arrays that would
// not fit in memory. Each must say so in one line after the counts it has
// and leave an empty record, so that nothing half-read is drawn.

#include "tests/support/FileBytes.h"
#include "tests/support/FileFaults.h"
#include "tests/support/FixtureText.h"
#include "tests/support/NamedPipe.h"
#include "tests/support/ObjRecordComparison.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TemporaryWorkingDirectory.h"

#include "model/ObjReader.h"
#include "model/ObjReport.h"
#include "model/Object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace {

using plovin::test::appendFileBytes;
using plovin::test::expectEmptyRecord;
using plovin::test::makeReadsFail;
using plovin::test::NamedPipe;
using plovin::test::smallModel;
using plovin::test::smallModelCounts;
using plovin::test::StdoutCapture;
using plovin::test::TemporaryWorkingDirectory;
using plovin::test::withFormerSummarysCancellingEdit;
using Status = ObjReadOutcome::Status;

// Two vertices, a normal and a triangle: 2 * 12 + 12 + 48 = 84 bytes of arrays.
constexpr std::uint64_t smallModelArrayBytes = 84;

// What reached a temporary file through `print`, as it would reach a pipe.
template <typename Print> std::string printed(Print&& print) {
    std::FILE* out = std::tmpfile();
    if (!out) {
        ADD_FAILURE() << "no temporary file";
        return {};
    }
    print(out);
    std::string text(static_cast<std::size_t>(std::ftell(out)), '\0');
    std::rewind(out);
    const std::size_t got = std::fread(text.data(), 1, text.size(), out);
    std::fclose(out);
    text.resize(got);
    return text;
}

// The lines a load with this outcome prints after the path: "file opened"
// and the counts as far as reading got, then the line that ends it.
std::string reportOf(const ObjReadOutcome& outcome) {
    return printed([&outcome](std::FILE* out) {
        if (outcome.status != Status::FailedToOpen) {
            ObjReport::printOpened(out);
        }
        if (outcome.counted) {
            ObjReport::printCounts(out, outcome.counts);
        }
        ObjReport::printEnd(out, outcome);
    });
}

// Reads `path` as the program does, printing through the reader's progress
// calls, and returns the outcome and what was printed after the path.
std::pair<ObjReadOutcome, std::string>
readAndReport(const std::string& path, const ObjReader::Settings& settings, ObjModel& model) {
    ObjReadOutcome outcome;
    const std::string lines = printed([&](std::FILE* out) {
        outcome = ObjReader(settings).read(path.c_str(), model, ObjReport::progressOn(out));
        ObjReport::printEnd(out, outcome);
    });
    return {outcome, lines};
}

ObjReadOutcome counted(Status status, std::int64_t vertices, std::int64_t normals,
                       std::int64_t texCoords, std::int64_t faces) {
    ObjReadOutcome outcome;
    outcome.status = status;
    outcome.counted = true;
    outcome.counts.vertices = vertices;
    outcome.counts.normals = normals;
    outcome.counts.texCoords = texCoords;
    outcome.counts.faces = faces;
    return outcome;
}

TEST(ObjReport, LinesForEveryOutcome) {
    ObjReadOutcome failedToOpen;
    failedToOpen.status = Status::FailedToOpen;
    ObjReadOutcome unreadable;
    unreadable.status = Status::FailedToRead;
    ObjReadOutcome tooMany;
    tooMany.status = Status::TooManyStatements;
    const struct {
        const char* label;
        ObjReadOutcome outcome;
        const char* lines;
    } cases[] = {
        {"loaded", counted(Status::Loaded, 5, 2, 0, 3),
         "file opened\n5 Vertexs, 2 Normals, 0 TexCoord, 3 Faces \n"},
        {"failed to open", failedToOpen, "*** Failed to open the file !\n"},
        {"unreadable before counting", unreadable, "file opened\n*** Failed to read the file !\n"},
        {"unreadable after counting", counted(Status::FailedToRead, 1, 0, 4, 2),
         "file opened\n1 Vertexs, 0 Normals, 4 TexCoord, 2 Faces \n"
         "*** Failed to read the file !\n"},
        {"too many statements", tooMany, "file opened\n*** Too many statements in the file !\n"},
        {"out of memory", counted(Status::OutOfMemory, 0, 0, 0, 2000000),
         "file opened\n0 Vertexs, 0 Normals, 0 TexCoord, 2000000 Faces \n"
         "*** Not enough memory for the model !\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reportOf(c.outcome), c.lines) << c.label;
    }
}

// Reads Data/Models/case.obj with a hook between the passes and checks the
// outcome, the report and that nothing was kept.
void expectUnreadableAfterCounting(const TemporaryWorkingDirectory& directory,
                                   const std::function<void(std::FILE*)>& betweenPasses) {
    ObjReader::Settings settings;
    settings.betweenPasses = betweenPasses;
    ObjModel model;
    const std::string path = directory.modelPath("case").string();
    const auto [outcome, lines] = readAndReport(path, settings, model);
    EXPECT_EQ(outcome.status, Status::FailedToRead);
    EXPECT_EQ(lines, "file opened\n" + smallModelCounts + "*** Failed to read the file !\n");
    expectEmptyRecord(model);
}

TEST(ObjLoadFailure, FileTruncatedBetweenThePasses) {
    TemporaryWorkingDirectory directory;
    directory.writeModel("case", smallModel);
    const auto file = directory.modelPath("case");
    expectUnreadableAfterCounting(directory, [&file](std::FILE*) {
        std::filesystem::resize_file(file, smallModel.size() / 2);
    });
}

TEST(ObjLoadFailure, FileGrownBetweenThePasses) {
    TemporaryWorkingDirectory directory;
    directory.writeModel("case", smallModel);
    const auto file = directory.modelPath("case");
    const struct {
        const char* label;
        const char* added;
    } additions[] = {
        {"a vertex", "v 9 9 9\n"},
        {"a face", "f 1//1 1//1 1//1\n"},
        {"a normal", "vn 1 0 0\n"},
        {"a texture coordinate", "vt 0 0\n"},
    };
    for (const auto& addition : additions) {
        directory.writeModel("case", smallModel);
        expectUnreadableAfterCounting(directory,
                                      [&](std::FILE*) { appendFileBytes(file, addition.added); });
    }
}

// The file's descriptor is swapped for an unreadable one between the passes,
// so that every read of the second pass fails as a failing disk's would.
TEST(ObjLoadFailure, ReadErrorInTheSecondPass) {
    TemporaryWorkingDirectory directory;
    directory.writeModel("case", smallModel);
    expectUnreadableAfterCounting(directory, [&directory](std::FILE* file) {
        ASSERT_TRUE(makeReadsFail(file, directory.path()));
    });
}

// A file with nothing counted: its reads fail between the passes, or just
// after the second pass has taken every byte the first did (the same bytes
// and the same counts, and still a read error: not a whole file).
TEST(ObjLoadFailure, ReadErrorInTheSecondPassOfACommentOnlyFile) {
    constexpr std::size_t blockSize = 4096;
    const std::string commentLine = "# " + std::string(61, 'c') + "\n";
    std::string comments;
    while (comments.size() < blockSize) {
        comments += commentLine;
    }
    ASSERT_EQ(comments.size(), blockSize);
    const std::string noCounts = "0 Vertexs, 0 Normals, 0 TexCoord, 0 Faces \n";

    for (const bool atTheEnd : {false, true}) {
        TemporaryWorkingDirectory directory;
        directory.writeModel("case", comments);
        const std::string path = directory.modelPath("case").string();
        ObjReader::Settings settings;
        settings.blockSize = blockSize;
        const auto failReads = [&directory](std::FILE* file) {
            ASSERT_TRUE(makeReadsFail(file, directory.path()));
        };
        if (atTheEnd) {
            settings.beforeFillingBlockRead = [&](std::FILE* file) {
                if (std::ftell(file) == static_cast<long>(blockSize)) {
                    failReads(file);
                }
            };
        } else {
            settings.betweenPasses = failReads;
        }
        ObjModel model;
        const auto [outcome, lines] = readAndReport(path, settings, model);
        const char* const when = atTheEnd ? "after the last byte" : "between the passes";
        EXPECT_EQ(outcome.status, Status::FailedToRead) << when;
        EXPECT_EQ(lines, "file opened\n" + noCounts + "*** Failed to read the file !\n") << when;
        expectEmptyRecord(model);
    }
}

// A file overwritten in place while the second pass reads it, keeping its
// statements: the first blocks are the old file's, the rest the new one's.
TEST(ObjLoadFailure, FileRewrittenDuringTheSecondPass) {
    constexpr std::size_t blockSize = 4096;
    constexpr int vertexLines = 2000;
    const auto vertices = [](const char* x, bool reversed = false) {
        std::string text;
        for (int i = 0; i < vertexLines; ++i) {
            const int y = reversed ? vertexLines - 1 - i : i;
            text += std::string("v ") + x + " " + std::to_string(y % 10) + " 0\n";
        }
        return text;
    };
    const std::string original = vertices("1");
    const struct {
        const char* label;
        std::string rewritten;
    } rewrites[] = {
        {"other digits, the same length", vertices("2")},
        {"longer numbers", vertices("1.5")},
        {"the same lines in another order", vertices("1", true)},
    };
    for (const auto& rewrite : rewrites) {
        TemporaryWorkingDirectory directory;
        directory.writeModel("case", original);
        const auto file = directory.modelPath("case");
        int blockReads = 0;
        ObjReader::Settings settings;
        settings.blockSize = blockSize;
        settings.beforeFillingBlockRead = [&](std::FILE*) {
            if (++blockReads == 2) {
                std::FILE* writer = std::fopen(file.string().c_str(), "r+b");
                ASSERT_NE(writer, nullptr);
                std::fwrite(rewrite.rewritten.data(), 1, rewrite.rewritten.size(), writer);
                std::fclose(writer);
            }
        };
        ObjModel model;
        const auto [outcome, lines] = readAndReport(file.string(), settings, model);
        EXPECT_GT(blockReads, 2) << rewrite.label;
        EXPECT_EQ(outcome.status, Status::FailedToRead) << rewrite.label;
        EXPECT_EQ(lines, "file opened\n2000 Vertexs, 0 Normals, 0 TexCoord, 0 Faces \n"
                         "*** Failed to read the file !\n")
            << rewrite.label;
        expectEmptyRecord(model);
    }
}

// A file of vertex lines of 32 bytes each: "v 3 5 17", spaces, newline.
std::string vertexLinesOf32Bytes(int lines) {
    std::string line = "v 3 5 17";
    line.resize(31, ' ');
    line += '\n';
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += line;
    }
    return text;
}

// The 144-byte file whose edits below leave its length and its byte sum as
// they were, and change its counts.
std::string oneVertexPaddedFile() {
    std::string text = "v 1 2 3\n#" + std::string(118, ' ') + "\nf 1 1 1\nv 4 5 6\n";
    text[96] = 's';
    return text;
}

// Comment lines of 64 bytes each, then a vertex: "# comment", spaces,
// newline.
std::string commentLinesOf64Bytes(int lines) {
    std::string line = "# comment";
    line.resize(63, ' ');
    line += '\n';
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += line;
    }
    return text + "v 1 2 3\n";
}

std::string withBytes(std::string text, std::initializer_list<std::pair<std::size_t, char>> edits) {
    for (const auto& [offset, byte] : edits) {
        text.at(offset) = byte;
    }
    return text;
}

// A file rewritten in place between the passes, at the same length: other
// values, or edits that cancel out in a sum of its bytes or of its 64-bit
// words, even a sum that weighs each word by its place, in lanes of four or
// eight words. None may load as a mix of the two files.
TEST(ObjLoadFailure, FileRewrittenInPlaceBetweenThePasses) {
    const std::string lines = vertexLinesOf32Bytes(1024);
    const std::string padded = oneVertexPaddedFile();
    const std::string comments = commentLinesOf64Bytes(64);
    // Bytes 16 to 23 of a comment line and of the next: no line starts or
    // ends there, so the statements stay as they were.
    const std::string cancelled = withFormerSummarysCancellingEdit(comments, 10 * 64 + 16);
    ASSERT_EQ(std::count(cancelled.begin(), cancelled.end(), '\n'),
              std::count(comments.begin(), comments.end(), '\n'));
    // The x of line i is at byte 32i + 2, the last digit of its z at 32i + 7:
    // the low and the high byte of a 64-bit word.
    const auto x = [](std::size_t line) { return line * 32 + 2; };
    const auto z = [](std::size_t line) { return line * 32 + 7; };
    const struct {
        const char* label;
        std::string original;
        std::string rewritten;
    } rewrites[] = {
        {"other values, the same statements", "v 1 2 3\n", "v 4 5 6\n"},
        {"words 32 bytes apart changed by +1, -2, +1", lines,
         withBytes(lines, {{x(100), '4'}, {x(101), '1'}, {x(102), '4'}})},
        {"words 64 bytes apart changed by +1, -2, +1", lines,
         withBytes(lines, {{x(100), '4'}, {x(102), '1'}, {x(104), '4'}})},
        // 2^56 times 256 is 2^64: the changes wrap around to nothing in a
        // weighted sum over groups of 32 bytes (8 KiB apart) or 64 (16 KiB).
        {"byte 7 of two words 8 KiB apart changed by +1 and -1", lines,
         withBytes(lines, {{z(100), '8'}, {z(356), '6'}})},
        {"byte 7 of two words 16 KiB apart changed by +1 and -1", lines,
         withBytes(lines, {{z(100), '8'}, {z(612), '6'}})},
        {"bytes 32 apart changed by -0x53, +0x53, +0x53, -0x53", padded,
         withBytes(padded, {{0, '#'}, {32, 's'}, {64, 's'}, {96, ' '}})},
        // It kept the former summary of nearly any file, unseen.
        {"the former summary's cancelling edit of two words 64 bytes apart", comments, cancelled},
    };
    for (const auto& rewrite : rewrites) {
        ASSERT_EQ(rewrite.original.size(), rewrite.rewritten.size()) << rewrite.label;
        ASSERT_NE(rewrite.original, rewrite.rewritten) << rewrite.label;
        TemporaryWorkingDirectory directory;
        directory.writeModel("case", rewrite.original);
        const auto file = directory.modelPath("case");
        ObjReader::Settings settings;
        settings.betweenPasses = [&](std::FILE*) {
            std::FILE* writer = std::fopen(file.string().c_str(), "r+b");
            ASSERT_NE(writer, nullptr);
            std::fwrite(rewrite.rewritten.data(), 1, rewrite.rewritten.size(), writer);
            std::fclose(writer);
        };
        ObjModel model;
        const auto [outcome, printedLines] = readAndReport(file.string(), settings, model);
        EXPECT_EQ(outcome.status, Status::FailedToRead) << rewrite.label;
        EXPECT_TRUE(outcome.counted) << rewrite.label;
        EXPECT_EQ(printedLines, reportOf(outcome)) << rewrite.label;
        EXPECT_NE(printedLines.find("*** Failed to read the file !\n"), std::string::npos)
            << rewrite.label;
        expectEmptyRecord(model);
    }
}

// Where a directory opens as a file (POSIX systems), every read of it fails;
// elsewhere it does not open.
TEST(ObjLoadFailure, DirectoryIsNotReadAsAModel) {
    TemporaryWorkingDirectory directory;
    std::filesystem::create_directory(directory.modelPath("folder"));
    Object object;
    StdoutCapture capture;
    object.ObjLoadModel("folder");
#if defined(_WIN32)
    const char* const failure = "*** Failed to open the file !\n";
#else
    const char* const failure = "file opened\n*** Failed to read the file !\n";
#endif
    EXPECT_EQ(capture.finish(), std::string("Data/Models/folder.obj\n") + failure);
    ASSERT_NE(object.model, nullptr);
    expectEmptyRecord(*object.model);
}

// A pipe is counted as its writer sends it, then cannot go back to its
// start for the second pass, whatever it held: statements, a comment only,
// or nothing (which reads the same, nothing, a second time, and still fails).
TEST(ObjLoadFailure, NamedPipeIsCountedButCannotBeReadTwice) {
    const std::string noCounts = "0 Vertexs, 0 Normals, 0 TexCoord, 0 Faces \n";
    const struct {
        const char* label;
        std::string content;
        std::string counts;
    } cases[] = {
        {"a small model", smallModel, smallModelCounts},
        {"a comment only", "# only a comment\n", noCounts},
        {"nothing", "", noCounts},
    };
    for (const auto& c : cases) {
        TemporaryWorkingDirectory directory;
        NamedPipe pipe(directory.modelPath("pipe"));
        if (!pipe.created()) {
            GTEST_SKIP() << "no named pipes on this platform";
        }
        bool written = false;
        std::thread writer([&pipe, &written, &c] { written = pipe.write(c.content); });
        ObjModel model;
        const auto [outcome, lines] = readAndReport(pipe.path(), ObjReader::Settings(), model);
        writer.join();
        EXPECT_TRUE(written) << c.label;
        EXPECT_EQ(lines, "file opened\n" + c.counts + "*** Failed to read the file !\n") << c.label;
        expectEmptyRecord(model);
    }
}

// The program's memory check keeps each of the window's reserves free in
// its own kind of room: it refuses arrays that would leave one byte less of
// either, never a model whose arrays and reserves fit exactly, and takes a
// room it cannot know (no limit set) as no bound. The resident reserve is
// far smaller than the address-space one: a room that holds it in one kind
// and not in the other tells which reserve each kind keeps.
TEST(ObjLoadFailure, MemoryCheckKeepsEachReserveInItsOwnRoom) {
    TemporaryWorkingDirectory directory;
    directory.writeModel("case", smallModel);
    const std::string path = directory.modelPath("case").string();
    const std::uint64_t resident = smallModelArrayBytes + Object::windowResidentReserveBytes;
    const std::uint64_t addressSpace =
        smallModelArrayBytes + Object::windowAddressSpaceReserveBytes;
    ASSERT_LT(resident, addressSpace);
    using Room = std::optional<std::uint64_t>;
    const struct {
        Room resident;
        Room addressSpace;
        bool fits;
    } cases[] = {
        {resident, addressSpace, true},
        {resident, std::nullopt, true},
        {std::nullopt, addressSpace, true},
        {std::nullopt, std::nullopt, true},
        {resident - 1, addressSpace, false},
        {resident, addressSpace - 1, false},
        {resident - 1, std::nullopt, false},
        {std::nullopt, addressSpace - 1, false},
        {smallModelArrayBytes, std::nullopt, false},
        // Each kind's reserve in the other kind's room.
        {addressSpace, resident, false},
        {std::nullopt, resident, false},
        {0, addressSpace, false},
    };
    for (const auto& c : cases) {
        ObjReader::Settings settings = Object::readSettings();
        const MemoryRoom room{c.resident, c.addressSpace};
        settings.memoryRoom = [room] { return room; };
        const std::string label = "resident " + (c.resident ? std::to_string(*c.resident) : "?") +
                                  ", address space " +
                                  (c.addressSpace ? std::to_string(*c.addressSpace) : "?");
        ObjModel model;
        const auto [outcome, lines] = readAndReport(path, settings, model);
        if (c.fits) {
            EXPECT_EQ(outcome.status, Status::Loaded) << label;
            EXPECT_EQ(model.faceCount, 1) << label;
            continue;
        }
        EXPECT_EQ(outcome.status, Status::OutOfMemory) << label;
        EXPECT_EQ(lines,
                  "file opened\n" + smallModelCounts + "*** Not enough memory for the model !\n")
            << label;
        expectEmptyRecord(model);
    }
}

} // namespace
