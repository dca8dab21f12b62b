// Files that open but cannot be read whole: a directory, a pipe, a read
// error or a file that changes between the two passes, and arrays that would
// not fit in memory. Each must say so in one line after the counts it has
// and leave an empty record, so that nothing half-read is drawn.

#include "tests/support/FileBytes.h"
#include "tests/support/FileFaults.h"
#include "tests/support/NamedPipe.h"
#include "tests/support/ObjRecordComparison.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TemporaryWorkingDirectory.h"

#include "model/ObjReader.h"
#include "model/ObjReport.h"
#include "model/Object.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using plovin::test::appendFileBytes;
using plovin::test::expectEmptyRecord;
using plovin::test::makeReadsFail;
using plovin::test::NamedPipe;
using plovin::test::StdoutCapture;
using plovin::test::TemporaryWorkingDirectory;
using Status = ObjReadOutcome::Status;

// Two vertices, a normal and a triangle: 2 * 12 + 12 + 48 = 84 bytes of arrays.
const std::string smallModel = "v 0 0 0\nv 1 0 0\nvn 0 0 1\nf 1//1 2//1 1//1\n";
constexpr std::uint64_t smallModelArrayBytes = 84;
const std::string smallModelCounts = "2 Vertexs, 1 Normals, 0 TexCoord, 1 Faces \n";

// The lines ObjReport prints for an outcome, as they reach a file.
std::string reportOf(const ObjReadOutcome& outcome) {
    std::FILE* out = std::tmpfile();
    if (!out) {
        ADD_FAILURE() << "no temporary file";
        return {};
    }
    ObjReport::printOutcome(out, outcome);
    std::string text(static_cast<std::size_t>(std::ftell(out)), '\0');
    std::rewind(out);
    const std::size_t got = std::fread(text.data(), 1, text.size(), out);
    std::fclose(out);
    text.resize(got);
    return text;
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
    const std::string path = (directory.path() / "Data" / "Models" / "case.obj").string();
    const ObjReadOutcome outcome = ObjReader(settings).read(path.c_str(), model);
    EXPECT_EQ(outcome.status, Status::FailedToRead);
    EXPECT_EQ(reportOf(outcome),
              "file opened\n" + smallModelCounts + "*** Failed to read the file !\n");
    expectEmptyRecord(model);
}

TEST(ObjLoadFailure, FileTruncatedBetweenThePasses) {
    TemporaryWorkingDirectory directory;
    directory.writeModel("case", smallModel);
    const auto file = directory.path() / "Data" / "Models" / "case.obj";
    expectUnreadableAfterCounting(directory, [&file](std::FILE*) {
        std::filesystem::resize_file(file, smallModel.size() / 2);
    });
}

TEST(ObjLoadFailure, FileGrownBetweenThePasses) {
    TemporaryWorkingDirectory directory;
    directory.writeModel("case", smallModel);
    const auto file = directory.path() / "Data" / "Models" / "case.obj";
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

// Where a directory opens as a file (POSIX systems), every read of it fails;
// elsewhere it does not open.
TEST(ObjLoadFailure, DirectoryIsNotReadAsAModel) {
    TemporaryWorkingDirectory directory;
    std::filesystem::create_directory(directory.path() / "Data" / "Models" / "folder.obj");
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

// A pipe is counted as its writer sends it, then cannot be read again.
TEST(ObjLoadFailure, NamedPipeIsCountedButCannotBeReadTwice) {
    TemporaryWorkingDirectory directory;
    NamedPipe pipe(directory.path() / "Data" / "Models" / "pipe.obj");
    if (!pipe.created()) {
        GTEST_SKIP() << "no named pipes on this platform";
    }
    bool written = false;
    std::thread writer([&pipe, &written] { written = pipe.write(smallModel); });
    ObjModel model;
    const ObjReadOutcome outcome = ObjReader().read(pipe.path().c_str(), model);
    writer.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(reportOf(outcome),
              "file opened\n" + smallModelCounts + "*** Failed to read the file !\n");
    expectEmptyRecord(model);
}

// The memory check refuses arrays one byte larger than what is left, and
// never a model that fits exactly.
TEST(ObjLoadFailure, MemoryCheckRefusesOnlyArraysThatDoNotFit) {
    TemporaryWorkingDirectory directory;
    directory.writeModel("case", smallModel);
    const std::string path = (directory.path() / "Data" / "Models" / "case.obj").string();
    ObjReader::Settings settings;

    settings.availableMemory = smallModelArrayBytes - 1;
    ObjModel refused;
    const ObjReadOutcome tooLarge = ObjReader(settings).read(path.c_str(), refused);
    EXPECT_EQ(tooLarge.status, Status::OutOfMemory);
    EXPECT_EQ(reportOf(tooLarge),
              "file opened\n" + smallModelCounts + "*** Not enough memory for the model !\n");
    expectEmptyRecord(refused);

    settings.availableMemory = smallModelArrayBytes;
    ObjModel fitting;
    const ObjReadOutcome fits = ObjReader(settings).read(path.c_str(), fitting);
    EXPECT_EQ(fits.status, Status::Loaded);
    EXPECT_EQ(fitting.faceCount, 1);
}

} // namespace
