#include "tests/support/TemporaryDirectory.h"

#include <cstdint>
#include <random>
#include <sstream>
#include <system_error>

namespace plovin::test {

namespace {

namespace fs = std::filesystem;

constexpr const char* namePrefix = "plovin-test-";
// Random names collide only when another process picked the same one; a few
// tries make that vanishingly rare.
constexpr int creationAttempts = 100;

std::string randomName(std::mt19937_64& random) {
    std::ostringstream name;
    name << namePrefix << std::hex << random();
    return name.str();
}

// Creating a directory fails if the name is taken, so a name that was
// created is ours alone, whichever processes pick names at the same time.
// Like mkdtemp, the directory is readable by its owner only.
fs::path createUniqueDirectory() {
    const fs::path parent = fs::temp_directory_path();
    std::random_device seed;
    std::mt19937_64 random((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
    std::error_code error;
    for (int attempt = 0; attempt < creationAttempts; ++attempt) {
        const fs::path candidate = parent / randomName(random);
        if (fs::create_directory(candidate, error)) {
            fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace, error);
            return candidate;
        }
        if (error && !fs::exists(candidate)) {
            throw fs::filesystem_error("cannot create a temporary directory", candidate, error);
        }
    }
    throw fs::filesystem_error("no free temporary directory name", parent,
                               std::make_error_code(std::errc::file_exists));
}

} // namespace

TemporaryDirectory::TemporaryDirectory() : root(createUniqueDirectory()) {}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

} // namespace plovin::test
