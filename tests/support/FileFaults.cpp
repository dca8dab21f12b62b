#include "tests/support/FileFaults.h"

#if !defined(_WIN32)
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

// Windows opens no directory as a file and has no named pipes in the file
// system.
bool makeReadsFail(std::FILE*, const std::filesystem::path&) {
    return false;
}

bool makeNamedPipe(const std::filesystem::path&) {
    return false;
}

#endif

} // namespace plovin::test
