#include "tests/support/TemporaryWorkingDirectory.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace plovin::test {

namespace {

std::filesystem::path makeUniqueDirectory() {
    const std::string pattern =
        (std::filesystem::temp_directory_path() / "plovin-model-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    }
    return std::filesystem::path(name.data());
}

} // namespace

TemporaryWorkingDirectory::TemporaryWorkingDirectory()
    : root(makeUniqueDirectory()), previous(std::filesystem::current_path()) {
    std::filesystem::create_directories(root / "Data" / "Models");
    std::filesystem::current_path(root);
}

TemporaryWorkingDirectory::~TemporaryWorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous, ignored);
    std::filesystem::remove_all(root, ignored);
}

void TemporaryWorkingDirectory::writeModel(const std::string& name, const std::string& text) const {
    const std::filesystem::path file = root / "Data" / "Models" / (name + ".obj");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

} // namespace plovin::test
