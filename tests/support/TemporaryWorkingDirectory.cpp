#include "tests/support/TemporaryWorkingDirectory.h"

#include "tests/support/FileBytes.h"

#include <system_error>

namespace plovin::test {

TemporaryWorkingDirectory::TemporaryWorkingDirectory() : previous(std::filesystem::current_path()) {
    std::filesystem::create_directories(path() / "Data" / "Models");
    std::filesystem::current_path(path());
}

TemporaryWorkingDirectory::~TemporaryWorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous, ignored);
}

void TemporaryWorkingDirectory::writeModel(const std::string& name, const std::string& text) const {
    writeFileBytes(path() / "Data" / "Models" / (name + ".obj"), text);
}

} // namespace plovin::test
