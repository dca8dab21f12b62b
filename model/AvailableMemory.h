#pragma once

#include <cstdint>
#include <optional>

// Bytes this process can still take before the system refuses or starts
// killing processes, or nothing where the platform cannot tell. On Linux:
// MemAvailable plus SwapFree (the page cache counts as available, since the
// kernel drops it on demand), and no more than the address-space limit
// leaves, if one is set. On Windows: the commit the process can still make.
std::optional<std::uint64_t> availableMemoryBytes();
