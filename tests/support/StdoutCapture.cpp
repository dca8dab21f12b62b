#include "tests/support/StdoutCapture.h"

#include "tests/support/FileBytes.h"

#include <cerrno>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace plovin::test {

namespace {

// Standard output's descriptor on POSIX systems and in the Windows C runtime.
constexpr int standardOutput = 1;

// The descriptor calls: POSIX names, and the C runtime's own on Windows.
#if defined(_WIN32)
int descriptorOf(std::FILE* file) {
    return _fileno(file);
}
int duplicateDescriptor(int descriptor) {
    return _dup(descriptor);
}
int replaceDescriptor(int source, int target) {
    return _dup2(source, target);
}
void closeDescriptor(int descriptor) {
    _close(descriptor);
}
#else
int descriptorOf(std::FILE* file) {
    return fileno(file);
}
#if defined(__EMSCRIPTEN__)
// Emscripten's dup() opens the descriptor's path anew, and under Node with
// the host's files (NODERAWFS) standard output's path names no host file;
// /dev/stdout there is the Node process's own standard output.
int duplicateDescriptor(int descriptor) {
    return descriptor == standardOutput ? open("/dev/stdout", O_WRONLY) : dup(descriptor);
}
#else
int duplicateDescriptor(int descriptor) {
    return dup(descriptor);
}
#endif
int replaceDescriptor(int source, int target) {
    return dup2(source, target);
}
void closeDescriptor(int descriptor) {
    close(descriptor);
}
#endif

} // namespace

StdoutCapture::StdoutCapture() : capturePath(directory.path() / "stdout") {
    // Whatever is still buffered belongs to the original output.
    std::fflush(stdout);
    captureFile = std::fopen(capturePath.string().c_str(), "w+b");
    if (!captureFile) {
        throw std::system_error(errno, std::generic_category(), "opening " + capturePath.string());
    }
    savedStdout = duplicateDescriptor(standardOutput);
    if (savedStdout < 0 || replaceDescriptor(descriptorOf(captureFile), standardOutput) < 0) {
        const int error = errno;
        if (savedStdout >= 0) {
            closeDescriptor(savedStdout);
        }
        std::fclose(captureFile);
        throw std::system_error(error, std::generic_category(), "redirecting stdout");
    }
}

StdoutCapture::~StdoutCapture() {
    restore();
}

std::string StdoutCapture::finish() {
    const std::string text = readFileBytes(capturePath);
    restore();
    return text;
}

std::string StdoutCapture::sofar() const {
    return readFileBytes(capturePath);
}

void StdoutCapture::restore() {
    if (savedStdout < 0) {
        return;
    }
    // Leftovers go to the capture file, not to the test's own output.
    std::fflush(stdout);
    replaceDescriptor(savedStdout, standardOutput);
    closeDescriptor(savedStdout);
    std::fclose(captureFile);
    savedStdout = -1;
    captureFile = nullptr;
}

} // namespace plovin::test
