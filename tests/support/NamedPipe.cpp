#include "tests/support/NamedPipe.h"

#include "tests/support/FileBytes.h"

#include <atomic>
#include <stdexcept>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace plovin::test {

#if defined(_WIN32)

namespace {

// Pipes are named for this process and a running number, so tests running
// at the same time never meet each other's.
std::string uniquePipeName() {
    static std::atomic<unsigned> made{0};
    return "\\\\.\\pipe\\plovin-test-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(made++);
}

constexpr DWORD pipeBufferBytes = 64 * 1024;

} // namespace

NamedPipe::NamedPipe(const std::filesystem::path&)
    : name(uniquePipeName()), made(false), writingEnd(INVALID_HANDLE_VALUE) {
    // One instance, outbound only, blocking byte stream, local readers only.
    writingEnd =
        CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_FIRST_PIPE_INSTANCE,
                         PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                         pipeBufferBytes, pipeBufferBytes, 0, nullptr);
    made = writingEnd != INVALID_HANDLE_VALUE;
}

NamedPipe::~NamedPipe() {
    if (writingEnd != INVALID_HANDLE_VALUE) {
        CloseHandle(writingEnd);
    }
}

bool NamedPipe::write(const std::string& bytes) {
    if (writingEnd == INVALID_HANDLE_VALUE) {
        return false;
    }
    // A reader that opened the pipe before this call is already connected.
    bool ok = ConnectNamedPipe(writingEnd, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED;
    std::size_t sent = 0;
    while (ok && sent < bytes.size()) {
        DWORD written = 0;
        ok = WriteFile(writingEnd, bytes.data() + sent, static_cast<DWORD>(bytes.size() - sent),
                       &written, nullptr);
        sent += written;
    }
    // Closing, not disconnecting: a disconnect would throw away what the
    // reader has not read yet, where closing lets it read to the end.
    CloseHandle(writingEnd);
    writingEnd = INVALID_HANDLE_VALUE;
    return ok;
}

#else

#if defined(__EMSCRIPTEN__)
// The web build has no threads to write the pipe from while it is read (and
// its file system no FIFOs that block a reader), so the tests skip there.
NamedPipe::NamedPipe(const std::filesystem::path& fifoPath)
    : name(fifoPath.string()), made(false) {}
#else
NamedPipe::NamedPipe(const std::filesystem::path& fifoPath)
    : name(fifoPath.string()), made(mkfifo(fifoPath.c_str(), 0600) == 0) {}
#endif

NamedPipe::~NamedPipe() = default;

bool NamedPipe::write(const std::string& bytes) {
    // Opening a FIFO for writing waits for its reader.
    try {
        appendFileBytes(name, bytes);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

#endif

bool NamedPipe::created() const {
    return made;
}

const std::string& NamedPipe::path() const {
    return name;
}

} // namespace plovin::test
