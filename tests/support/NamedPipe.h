#pragma once

#include <filesystem>
#include <string>

namespace plovin::test {

// A named pipe that a test writes a model into while the reader reads it.
// On POSIX systems a FIFO at the path given; on Windows, which keeps its
// pipes under \\.\pipe\ and nowhere else, a pipe there with a name of its
// own. Where neither can be made (and in the web build, which has no
// threads to write from), created() is false and tests skip.
class NamedPipe {
public:
    explicit NamedPipe(const std::filesystem::path& fifoPath);
    ~NamedPipe();
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    bool created() const;

    // The name a reader opens the pipe by.
    const std::string& path() const;

    // Waits until a reader has opened the pipe, sends the bytes and closes
    // the writing end, so that the reader then meets the end of the input.
    // False if that failed.
    bool write(const std::string& bytes);

private:
    std::string name;
    bool made;
#if defined(_WIN32)
    // The pipe's writing end until write() closes it.
    void* writingEnd;
#endif
};

} // namespace plovin::test
