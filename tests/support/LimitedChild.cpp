#include "tests/support/LimitedChild.h"

#include <cstdio>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#elif defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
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

#elif defined(_WIN32)

// Windows cannot fork, and limits memory through a Job Object: body() runs in
// this process, put in a job whose commit limit leaves `headroomBytes` above
// what the process has committed now; the limit is lifted afterwards (the
// process stays in the job, which then limits nothing). A process that dies
// under the limit takes the test with it, so there is no -1 here.

namespace {

std::optional<std::uint64_t> committedBytes() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(),
                                 reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                                 sizeof counters)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(counters.PrivateUsage);
}

// Sets the job's per-process commit limit; 0 lifts it.
bool setCommitLimit(HANDLE job, std::uint64_t bytes) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    if (bytes > 0) {
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
        limits.ProcessMemoryLimit = static_cast<SIZE_T>(bytes);
    }
    return SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits,
                                   sizeof limits) != 0;
}

// Whether committing `bytes` more fails, as it must under the limit. Wine
// takes a job's memory limits without enforcing them.
bool commitLimitHolds(std::uint64_t bytes) {
    void* probe =
        VirtualAlloc(nullptr, static_cast<SIZE_T>(bytes), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!probe) {
        return true;
    }
    VirtualFree(probe, 0, MEM_RELEASE);
    return false;
}

// Standard output goes to `file` while body() runs, in binary mode like
// POSIX output.
std::optional<int> runWithStdoutIn(const std::filesystem::path& file, int (*body)()) {
    std::fflush(stdout);
    const int stdoutDescriptor = _fileno(stdout);
    const int saved = _dup(stdoutDescriptor);
    const int out =
        _wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (saved < 0 || out < 0 || _dup2(out, stdoutDescriptor) != 0) {
        if (saved >= 0) {
            _close(saved);
        }
        if (out >= 0) {
            _close(out);
        }
        return std::nullopt;
    }
    const int result = body();
    std::fflush(stdout);
    _dup2(saved, stdoutDescriptor);
    _close(saved);
    _close(out);
    return result;
}

} // namespace

std::optional<int> runWithAddressSpaceHeadroom(std::uint64_t headroomBytes,
                                               const std::filesystem::path& stdoutFile,
                                               int (*body)()) {
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job) {
        return std::nullopt;
    }
    std::optional<int> result;
    const std::optional<std::uint64_t> committed = committedBytes();
    if (committed && AssignProcessToJobObject(job, GetCurrentProcess()) &&
        setCommitLimit(job, *committed + headroomBytes)) {
        if (commitLimitHolds(2 * headroomBytes)) {
            result = runWithStdoutIn(stdoutFile, body);
        }
        setCommitLimit(job, 0);
    }
    CloseHandle(job);
    return result;
}

#else

std::optional<int> runWithAddressSpaceHeadroom(std::uint64_t, const std::filesystem::path&,
                                               int (*)()) {
    return std::nullopt;
}

#endif

} // namespace plovin::test
