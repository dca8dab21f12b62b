#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Bytes this process can still take before the system refuses or starts
// killing processes, or nothing where the platform cannot tell. On Linux:
// MemAvailable plus SwapFree (the page cache counts as available, since the
// kernel drops it on demand), no more than the process's memory cgroup
// leaves (a container, a systemd slice), and no more than the address-space
// limit leaves, if one is set. On Windows: the commit the process can still
// make.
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

// What the process's memory cgroups still let it take, read from the files
// below `root` ("" for the real root; tests give a fixture tree): the groups
// named in <root>/proc/self/cgroup, read where systemd and container runtimes
// mount them. Version 2 (the "0::<path>" line, under <root>/sys/fs/cgroup):
// memory.max less memory.current. Version 1 (the line naming the memory
// controller, under <root>/sys/fs/cgroup/memory): memory.limit_in_bytes less
// memory.usage_in_bytes. Either way the process's group and every group
// above it are read, since any of them may hold the limit, and the smallest
// room wins; the inactive file cache a group holds counts as room, as the
// page cache does in MemAvailable, since the kernel drops it before it
// kills. A group with no limit ("max"), or whose files cannot be read or
// parsed, sets no bound; nothing if no group does.
std::optional<std::uint64_t> cgroupMemoryLeft(const std::string& root);

// The smaller of /proc/meminfo's answer and the cgroups' (either may be
// unknown), read below `root` as cgroupMemoryLeft reads.
std::optional<std::uint64_t> systemMemoryAvailable(const std::string& root);

// The smaller of what the system has available and what the address-space
// limit leaves above the space in use; either may be unknown (no limit set,
// or the platform cannot tell).
std::optional<std::uint64_t> memoryLeft(std::optional<std::uint64_t> systemAvailable,
                                        std::optional<std::uint64_t> addressSpaceLimit,
                                        std::optional<std::uint64_t> addressSpaceUsed);
