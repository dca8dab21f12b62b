#pragma once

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

private:
    int savedStdout = -1;
    int captureFile = -1;

    void restore();
};

} // namespace plovin::test
