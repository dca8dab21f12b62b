// A model too large for the memory the process may take must give an empty
// record and a report line, not a crash. The child process that loads it runs
// under a lowered address-space limit, where the platform has one (on Windows
// this process, under a Job Object's commit limit).

#include "tests/support/FileBytes.h"
#include "tests/support/LimitedChild.h"
#include "tests/support/TemporaryWorkingDirectory.h"

#include "model/Object.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using plovin::test::readFileBytes;
using plovin::test::runWithAddressSpaceHeadroom;
using plovin::test::TemporaryWorkingDirectory;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizerBuild = true;
#else
constexpr bool addressSanitizerBuild = false;
#endif

// Each "f " line is three bytes in the file and one 48-byte face in memory.
constexpr long faceLines = 2'000'000;
// Room left above the child's current size: enough for stdio, far too little
// for the face array.
constexpr std::uint64_t headroomBytes = 32ull * 1024 * 1024;

enum ChildResult { recordEmpty = 0, recordNotEmpty = 1 };

// Runs in the limited child: load, and tell through the exit code.
int loadHugeModel() {
    Object object;
    object.ObjLoadModel("huge");
    const ObjModel* model = object.model.get();
    const bool empty = model && model->vertexCount == 0 && model->normalCount == 0 &&
                       model->texCoordCount == 0 && model->faceCount == 0 && !model->faces;
    return empty ? recordEmpty : recordNotEmpty;
}

TEST(ObjLoadModelMemory, AllocationFailureGivesAnEmptyModelAndAReportLine) {
    if (addressSanitizerBuild) {
        GTEST_SKIP() << "the address sanitizer reserves far more address space than any limit";
    }
    TemporaryWorkingDirectory directory;
    std::string faces;
    faces.reserve(static_cast<std::size_t>(faceLines) * 3);
    for (long i = 0; i < faceLines; ++i) {
        faces += "f \n";
    }
    directory.writeModel("huge", faces);
    const auto reportPath = directory.path() / "report.txt";

    const std::optional<int> result =
        runWithAddressSpaceHeadroom(headroomBytes, reportPath, loadHugeModel);
    if (!result) {
        GTEST_SKIP() << "no address-space or commit limit that holds on this platform "
                        "(Wine does not enforce a Job Object's memory limit)";
    }
    EXPECT_EQ(*result, recordEmpty) << "-1: the loading process died";
    EXPECT_EQ(readFileBytes(reportPath), "Data/Models/huge.obj\nfile opened\n"
                                         "0 Vertexs, 0 Normals, 0 TexCoord, 2000000 Faces \n"
                                         "*** Not enough memory for the model !\n");
}

} // namespace
