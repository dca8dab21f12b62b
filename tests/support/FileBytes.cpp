/*
 * Whole-file reads and writes in binary mode, so bytes pass through unchanged. Both writers go
 * through writeBytes and differ only in truncating or appending; failures there throw, while a
 * read of a file that cannot be opened gives an empty string.
 */
#include "tests/support/FileBytes.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace plovin::test {

namespace {

void writeBytes(const std::filesystem::path& file, const std::string& bytes,
                std::ios::openmode mode) {
    std::ofstream out(file, std::ios::binary | mode);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream failed as well, so it ends up here too, not only a failed
    // write.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

} // namespace

std::string readFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFileBytes(const std::filesystem::path& file, const std::string& bytes) {
    writeBytes(file, bytes, std::ios::trunc);
}

void appendFileBytes(const std::filesystem::path& file, const std::string& bytes) {
    writeBytes(file, bytes, std::ios::app);
}

} // namespace plovin::test
