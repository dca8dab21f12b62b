#pragma once

#include "tests/support/TemporaryDirectory.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace plovin::test {

// Sends file descriptor 1 to a temporary file until finish() or destruction,
// so that what a piece of code writes to standard output can be checked
// exactly as it would reach a pipe or a file.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();

    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Returns what has reached the descriptor, without flushing the stdio
    // buffer first: text the code under test left buffered is not counted.
    // Then restores the original standard output.
    std::string finish();

    // What has reached the descriptor so far, while the capture goes on.
    std::string sofar() const;

private:
    // Declared first, so the file is closed before its directory is removed.
    TemporaryDirectory directory;
    std::filesystem::path capturePath;
    std::FILE* captureFile = nullptr;
    int savedStdout = -1;

    void restore();
};

} // namespace plovin::test
