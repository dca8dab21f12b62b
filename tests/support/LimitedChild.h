#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace plovin::test {

// Runs body() in a child process whose address space may grow by at most
// `headroomBytes` beyond its size at the start, with its standard output
// going to `stdoutFile`, and returns the child's exit code (body's result),
// or -1 if the child died. Returns nothing where the platform has no such
// limit (the test then skips).
std::optional<int> runWithAddressSpaceHeadroom(std::uint64_t headroomBytes,
                                               const std::filesystem::path& stdoutFile,
                                               int (*body)());

} // namespace plovin::test
