#include "tests/support/FileFaults.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace plovin::test {

#if !defined(_WIN32)

bool makeReadsFail(std::FILE* stream, const std::filesystem::path& directory) {
    const int unreadable = open(directory.c_str(), O_RDONLY);
    if (unreadable < 0) {
        return false;
    }
    const bool swapped = dup2(unreadable, fileno(stream)) >= 0;
    close(unreadable);
    return swapped;
}

bool makeNamedPipe(const std::filesystem::path& path) {
    return mkfifo(path.c_str(), 0600) == 0;
}

#else

// Windows opens no directory as a file, but the C runtime's reads fail on a
// descriptor opened for writing only.
bool makeReadsFail(std::FILE* stream, const std::filesystem::path& directory) {
    const std::filesystem::path writeOnly = directory / "write-only.tmp";
    const int unreadable = _wopen(writeOnly.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY,
                                  _S_IREAD | _S_IWRITE);
    if (unreadable < 0) {
        return false;
    }
    const bool swapped = _dup2(unreadable, _fileno(stream)) == 0;
    _close(unreadable);
    return swapped;
}

// Named pipes live under \\.\pipe\ only, never at a path in the file system.
bool makeNamedPipe(const std::filesystem::path&) {
    return false;
}

#endif

} // namespace plovin::test
