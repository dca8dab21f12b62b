#pragma once

#include "tests/support/TemporaryDirectory.h"

#include <filesystem>
#include <string>

namespace plovin::test {

// A fresh directory holding an empty Data/Models/, made the working directory
// for the lifetime of this object. The previous working directory is restored
// and the directory removed on destruction.
class TemporaryWorkingDirectory {
public:
    TemporaryWorkingDirectory();
    ~TemporaryWorkingDirectory();

    TemporaryWorkingDirectory(const TemporaryWorkingDirectory&) = delete;
    TemporaryWorkingDirectory& operator=(const TemporaryWorkingDirectory&) = delete;

    // Writes Data/Models/<name>.obj byte for byte (line ends are kept as given).
    void writeModel(const std::string& name, const std::string& text) const;

    // Data/Models/<name>.obj in this directory.
    std::filesystem::path modelPath(const std::string& name) const;

    const std::filesystem::path& path() const { return directory.path(); }

private:
    // Declared first, so it is removed only after the previous working
    // directory is back (a working directory cannot be removed everywhere).
    TemporaryDirectory directory;
    std::filesystem::path previous;
};

} // namespace plovin::test
