// The console lines of a load come out at the moments the user can see how
// far it got: the path before the file is opened, "file opened" as soon as
// it is, the counts as soon as the counting pass is done; each flushed, so
// that a load that hangs or is killed has already said as much.

#include "tests/support/FileBytes.h"
#include "tests/support/FileFaults.h"
#include "tests/support/FixtureText.h"
#include "tests/support/ObjRecordComparison.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TemporaryWorkingDirectory.h"

#include "model/ObjReader.h"
#include "model/ObjReport.h"
#include "model/Object.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using plovin::test::expectEmptyRecord;
using plovin::test::fileFaultsAvailable;
using plovin::test::makeNamedPipe;
using plovin::test::readFileBytes;
using plovin::test::smallModel;
using plovin::test::smallModelCounts;
using plovin::test::StdoutCapture;
using plovin::test::TemporaryWorkingDirectory;

// How long to wait for a line that should already be out. Only a failing
// test waits this long.
constexpr auto lineWait = std::chrono::seconds(10);
constexpr auto pollInterval = std::chrono::milliseconds(10);

// What has reached the captured output once it is `expected`, or whatever
// it is when the wait runs out.
std::string outputOnceItIs(const StdoutCapture& capture, const std::string& expected) {
    const auto deadline = std::chrono::steady_clock::now() + lineWait;
    std::string output = capture.sofar();
    while (output != expected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(pollInterval);
        output = capture.sofar();
    }
    return output;
}

// A model that is a named pipe lets the test hold the load at each step:
// the open waits for a writer, the first read for bytes, the end of the
// counting pass for the writer to close. The pipe then cannot be read a
// second time, which ends the load.
TEST(ObjLoadReportMoments, EachLineIsOutWhileTheNextStepWaits) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows has no named pipe whose open waits for its writer";
#elif defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "the web build has no threads to load on while the test writes";
#endif
    if (!fileFaultsAvailable) {
        GTEST_SKIP() << "no named pipes on this platform";
    }
    TemporaryWorkingDirectory directory;
    const auto pipe = directory.modelPath("waiting");
    ASSERT_TRUE(makeNamedPipe(pipe));
    const std::string pathLine = "Data/Models/waiting.obj\n";

    StdoutCapture capture;
    Object object;
    std::thread loader([&object] { object.ObjLoadModel("waiting"); });
    // No writer yet: the open cannot have returned.
    const std::string whileOpening = outputOnceItIs(capture, pathLine);
    std::FILE* writer = std::fopen(pipe.string().c_str(), "wb");
    // Opened, and nothing written yet: the first read cannot have returned.
    const std::string whileReading = outputOnceItIs(capture, pathLine + "file opened\n");
    if (writer) {
        std::fwrite(smallModel.data(), 1, smallModel.size(), writer);
        std::fclose(writer);
    }
    loader.join();
    const std::string report = capture.finish();

    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(whileOpening, pathLine);
    EXPECT_EQ(whileReading, pathLine + "file opened\n");
    EXPECT_EQ(report,
              pathLine + "file opened\n" + smallModelCounts + "*** Failed to read the file !\n");
    ASSERT_NE(object.model, nullptr);
    expectEmptyRecord(*object.model);
}

// Between the passes, "file opened" and the counts have already reached the
// output; the failure line comes only at the end.
TEST(ObjLoadReportMoments, CountsAreOutBeforeTheFillingPass) {
    TemporaryWorkingDirectory directory;
    directory.writeModel("case", smallModel);
    const std::string path = directory.modelPath("case").string();
    const auto reportPath = directory.path() / "report.txt";
    std::FILE* out = std::fopen(reportPath.string().c_str(), "wb");
    ASSERT_NE(out, nullptr);

    std::string betweenPasses;
    std::string atFillingRead;
    ObjReader::Settings settings;
    settings.betweenPasses = [&](std::FILE*) { betweenPasses = readFileBytes(reportPath); };
    settings.beforeFillingBlockRead = [&](std::FILE*) {
        atFillingRead = readFileBytes(reportPath);
    };
    ObjModel model;
    const ObjReadOutcome outcome =
        ObjReader(settings).read(path.c_str(), model, ObjReport::progressOn(out));
    ObjReport::printEnd(out, outcome);
    std::fclose(out);

    EXPECT_EQ(outcome.status, ObjReadOutcome::Status::Loaded);
    EXPECT_EQ(betweenPasses, "file opened\n" + smallModelCounts);
    EXPECT_EQ(atFillingRead, "file opened\n" + smallModelCounts);
    EXPECT_EQ(readFileBytes(reportPath), "file opened\n" + smallModelCounts);
}

// The memory room is asked for once, after the counts are out and before
// any array is allocated; each array is handed to the advice once, whole,
// before the filling pass writes to it. With no room to ask, any size fits.
TEST(ObjLoadReportMoments, RoomIsAskedOnceCountedAndArraysAdvisedBeforeTheyAreFilled) {
    TemporaryWorkingDirectory directory;
    directory.writeModel("case", smallModel);
    const std::string path = directory.modelPath("case").string();

    std::vector<std::string> steps;
    std::vector<std::pair<const void*, std::size_t>> advised;
    ObjReader::Settings settings;
    settings.memoryRoom = [&steps] {
        steps.emplace_back("room");
        return MemoryRoom{};
    };
    settings.adviseArray = [&](void* begin, std::size_t bytes) {
        steps.emplace_back("advice");
        advised.emplace_back(begin, bytes);
    };
    settings.beforeFillingBlockRead = [&steps](std::FILE*) { steps.emplace_back("filling"); };
    ObjReader::Progress progress;
    progress.counted = [&steps](const ObjStatementCounts&) { steps.emplace_back("counted"); };
    ObjModel model;
    const ObjReadOutcome outcome = ObjReader(settings).read(path.c_str(), model, progress);

    ASSERT_EQ(outcome.status, ObjReadOutcome::Status::Loaded);
    ASSERT_GE(steps.size(), 6u);
    EXPECT_EQ(
        std::vector<std::string>(steps.begin(), steps.begin() + 6),
        (std::vector<std::string>{"counted", "room", "advice", "advice", "advice", "filling"}));
    const auto bytes = [](std::int32_t count, std::size_t entry) {
        return static_cast<std::size_t>(count) * entry;
    };
    const std::vector<std::pair<const void*, std::size_t>> arrays = {
        {model.vertices.get(), bytes(model.vertexCount, sizeof(ObjVector))},
        {model.normals.get(), bytes(model.normalCount, sizeof(ObjVector))},
        {model.faces.get(), bytes(model.faceCount, sizeof(ObjFace))},
    };
    EXPECT_EQ(advised, arrays);

    ObjStatementCounts huge;
    huge.faces = 2'000'000'000;
    EXPECT_TRUE(ObjReader::arraysFit(huge, ObjReader::Settings()));
}

} // namespace
