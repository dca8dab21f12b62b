#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace plovin::test {

// Runs body() in a child process whose address space may grow by at most
// `headroomBytes` beyond its size at the start, with its standard output
// going to `stdoutFile`, and returns the child's exit code (body's result),
// or -1 if the child died. On Windows body() runs in this process under a
// Job Object's commit limit of the same headroom instead, lifted afterwards.
// Returns nothing where the platform has no such limit, or it does not hold
// (Wine does not enforce a job's limits): the test then skips.
std::optional<int> runWithAddressSpaceHeadroom(std::uint64_t headroomBytes,
                                               const std::filesystem::path& stdoutFile,
                                               int (*body)());

} // namespace plovin::test
