#include "tests/support/StdoutCapture.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace plovin::test {

namespace {

int openAnonymousFile() {
    char name[] = "/tmp/plovin-stdout-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) {
        throw std::system_error(errno, std::generic_category(), "mkstemp");
    }
    unlink(name);
    return fd;
}

std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    off_t offset = 0;
    for (;;) {
        const ssize_t got = pread(fd, buffer, sizeof buffer, offset);
        if (got <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
        offset += got;
    }
    return text;
}

} // namespace

StdoutCapture::StdoutCapture() {
    // Whatever is still buffered belongs to the original output.
    std::fflush(stdout);
    captureFile = openAnonymousFile();
    savedStdout = dup(STDOUT_FILENO);
    if (savedStdout < 0 || dup2(captureFile, STDOUT_FILENO) < 0) {
        throw std::system_error(errno, std::generic_category(), "redirecting stdout");
    }
}

StdoutCapture::~StdoutCapture() {
    restore();
}

std::string StdoutCapture::finish() {
    const std::string text = readAll(captureFile);
    restore();
    return text;
}

void StdoutCapture::restore() {
    if (savedStdout < 0) {
        return;
    }
    // Leftovers go to the capture file, not to the test's own output.
    std::fflush(stdout);
    dup2(savedStdout, STDOUT_FILENO);
    close(savedStdout);
    close(captureFile);
    savedStdout = -1;
    captureFile = -1;
}

} // namespace plovin::test
