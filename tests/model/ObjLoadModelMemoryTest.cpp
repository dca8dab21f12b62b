// A model too large for the memory the process may take must give an empty
// record and a report line, not a crash. The child process that loads it runs
// under a lowered address-space limit.

// Needs fork, setrlimit, waitpid and /proc: Linux only.
#if defined(__linux__)

#include "tests/support/FileBytes.h"
#include "tests/support/TemporaryWorkingDirectory.h"

#include "model/Object.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using plovin::test::readFileBytes;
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
constexpr long headroomBytes = 32L * 1024 * 1024;

enum ChildResult { recordEmpty = 0, recordNotEmpty = 1, setupFailed = 2 };

long currentAddressSpaceBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmSize:", 0) == 0) {
            std::istringstream fields(line.substr(7));
            long kilobytes = 0;
            fields >> kilobytes;
            return kilobytes * 1024;
        }
    }
    return -1;
}

// Runs in the forked child: load under the limit, report through the exit code.
[[noreturn]] void loadUnderLimit(const char* reportPath) {
    const int report = open(reportPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const long size = currentAddressSpaceBytes();
    if (report < 0 || size < 0 || dup2(report, STDOUT_FILENO) < 0) {
        _exit(setupFailed);
    }
    const rlimit limit{static_cast<rlim_t>(size + headroomBytes),
                       static_cast<rlim_t>(size + headroomBytes)};
    if (setrlimit(RLIMIT_AS, &limit) != 0) {
        _exit(setupFailed);
    }
    Object object;
    object.ObjLoadModel("huge");
    const ObjModel* model = object.model.get();
    const bool empty = model && model->vertexCount == 0 && model->normalCount == 0 &&
                       model->texCoordCount == 0 && model->faceCount == 0 && !model->faces;
    _exit(empty ? recordEmpty : recordNotEmpty);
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
    const std::string reportPath = (directory.path() / "report.txt").string();

    std::fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        loadUnderLimit(reportPath.c_str());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    ASSERT_TRUE(WIFEXITED(status)) << "the loading process died, status " << status;
    EXPECT_EQ(WEXITSTATUS(status), recordEmpty);
    EXPECT_EQ(readFileBytes(reportPath), "Data/Models/huge.obj\nfile opened\n"
                                         "0 Vertexs, 0 Normals, 0 TexCoord, 2000000 Faces \n"
                                         "*** Not enough memory for the model !\n");
}

} // namespace

#endif
