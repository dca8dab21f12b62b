#include "tests/support/LimitedChild.h"

#include <cstdio>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace plovin::test {

#if defined(__linux__)

namespace {

// The exit code of a child that could not set itself up.
constexpr int setupFailed = 125;

std::optional<std::uint64_t> addressSpaceBytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) {
        return std::nullopt;
    }
    std::optional<std::uint64_t> bytes;
    char line[256];
    unsigned long long kilobytes = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "VmSize: %llu kB", &kilobytes) == 1) {
            bytes = kilobytes * 1024;
        }
    }
    std::fclose(status);
    return bytes;
}

[[noreturn]] void runLimited(std::uint64_t headroomBytes, const std::filesystem::path& stdoutFile,
                             int (*body)()) {
    const int out = open(stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::optional<std::uint64_t> size = addressSpaceBytes();
    if (out < 0 || !size || dup2(out, STDOUT_FILENO) < 0) {
        _exit(setupFailed);
    }
    const auto allowed = static_cast<rlim_t>(*size + headroomBytes);
    const rlimit limit{allowed, allowed};
    if (setrlimit(RLIMIT_AS, &limit) != 0) {
        _exit(setupFailed);
    }
    const int result = body();
    std::fflush(stdout);
    _exit(result);
}

} // namespace

std::optional<int> runWithAddressSpaceHeadroom(std::uint64_t headroomBytes,
                                               const std::filesystem::path& stdoutFile,
                                               int (*body)()) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        runLimited(headroomBytes, stdoutFile, body);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

#else

std::optional<int> runWithAddressSpaceHeadroom(std::uint64_t, const std::filesystem::path&,
                                               int (*)()) {
    return std::nullopt;
}

#endif

} // namespace plovin::test
