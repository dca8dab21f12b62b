#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Bytes this process can still take before the system refuses or starts
// killing processes, or nothing where the platform cannot tell. On Linux:
// MemAvailable plus SwapFree (the page cache counts as available, since the
// kernel drops it on demand), and no more than the address-space limit
// leaves, if one is set. On Windows: the commit the process can still make.
std::optional<std::uint64_t> availableMemoryBytes();

// The parts of that answer, apart from where they are read, so that each
// can be checked on its own.

// MemAvailable plus SwapFree from the text of /proc/meminfo ("Name: <n> kB"
// lines); nothing if either field is missing. MemFree is not the answer: it
// leaves out the page cache that the kernel gives up on demand.
std::optional<std::uint64_t> memoryAvailableFromMeminfo(const std::string& meminfo);

// The process's address-space size (VmSize) from the text of
// /proc/self/status; nothing if the field is missing.
std::optional<std::uint64_t> addressSpaceUsedFromStatus(const std::string& status);

// The smaller of what the system has available and what the address-space
// limit leaves above the space in use; either may be unknown (no limit set,
// or the platform cannot tell).
std::optional<std::uint64_t> memoryLeft(std::optional<std::uint64_t> systemAvailable,
                                        std::optional<std::uint64_t> addressSpaceLimit,
                                        std::optional<std::uint64_t> addressSpaceUsed);
