/*
 * Gives tests that load models by relative path a temporary working directory holding
 * Data/Models/, and restores the previous working directory on destruction.
 */
#include "tests/support/TemporaryWorkingDirectory.h"

#include "tests/support/FileBytes.h"

#include <system_error>

namespace plovin::test {

TemporaryWorkingDirectory::TemporaryWorkingDirectory() : previous(std::filesystem::current_path()) {
    std::filesystem::create_directories(path() / "Data" / "Models");
    // The working directory changes only after Data/Models exists, so a failure to create it
    // leaves the working directory untouched.
    std::filesystem::current_path(path());
}

TemporaryWorkingDirectory::~TemporaryWorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous, ignored);
}

void TemporaryWorkingDirectory::writeModel(const std::string& name, const std::string& text) const {
    writeFileBytes(modelPath(name), text);
}

std::filesystem::path TemporaryWorkingDirectory::modelPath(const std::string& name) const {
    return path() / "Data" / "Models" / (name + ".obj");
}

} // namespace plovin::test
