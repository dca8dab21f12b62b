#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the process can still take, in each of the two ways the system
// limits it; either is unknown (empty) where nothing limits it or the
// platform cannot tell.
struct MemoryRoom {
    // Memory it can still fill (make resident, or commit) before the system
    // refuses, throttles or starts killing processes.
    std::optional<std::uint64_t> resident;
    // Address space it can still map before its address-space limit
    // (RLIMIT_AS, ulimit -v) refuses; only known where such a limit is set.
    std::optional<std::uint64_t> addressSpace;
};

// The room this process has now. On Linux: resident is the least of
// MemAvailable plus SwapFree and what each memory cgroup of the process
// leaves (systemMemoryAvailable); addressSpace is what the address-space
// limit leaves above the address space in use, if one is set. On Windows:
// resident is the commit the process can still make, addressSpace the
// virtual address space it has left. Elsewhere nothing is known.
MemoryRoom availableMemoryRoom();

// The parts of that answer, apart from where they are read, so that each
// can be checked on its own.

// MemAvailable plus SwapFree from the text of /proc/meminfo ("Name: <n> kB"
// lines); nothing if either field is missing. MemFree is not the answer: it
// leaves out the page cache that the kernel gives up on demand.
std::optional<std::uint64_t> memoryAvailableFromMeminfo(const std::string& meminfo);

// The process's address-space size (VmSize) from the text of
// /proc/self/status; nothing if the field is missing.
std::optional<std::uint64_t> addressSpaceUsedFromStatus(const std::string& status);

// What the process's memory cgroups still let it fill, read from the files
// below `root` ("" for the real root; tests give a fixture tree): the groups
// named in <root>/proc/self/cgroup, under the places systemd and container
// runtimes mount the hierarchies.
//   Version 2 (the "0::<path>" line), under <root>/sys/fs/cgroup, or
//   <root>/sys/fs/cgroup/unified on a hybrid system: the smaller of
//   memory.max (past it the kernel kills) and memory.high (past it the
//   kernel throttles the group and reclaims its memory), less
//   memory.current.
//   Version 1 (the line naming the memory controller), under
//   <root>/sys/fs/cgroup/memory: memory.limit_in_bytes, or the
//   hierarchical_memory_limit of memory.stat where that is smaller (it holds
//   the limits of groups above that a container cannot see), less
//   memory.usage_in_bytes.
// Either way the process's group and every group above it are read, since
// any of them may hold the limit; the inactive file cache a group holds
// (memory.stat) counts as room, as the page cache does in MemAvailable,
// since the kernel drops it first, but never more of it than the group's
// use. A group with no limit ("max"), or whose files cannot be read or
// parsed, sets no bound. The smallest room over both versions wins (a
// hybrid system has both lines); nothing if no group sets a bound.
std::optional<std::uint64_t> cgroupMemoryLeft(const std::string& root);

// The smaller of /proc/meminfo's answer and the cgroups' (either may be
// unknown), read below `root` as cgroupMemoryLeft reads: the resident room.
std::optional<std::uint64_t> systemMemoryAvailable(const std::string& root);

// What an address-space limit leaves above the space in use; nothing if
// either is unknown (no limit set, or the platform cannot tell).
std::optional<std::uint64_t> addressSpaceLeft(std::optional<std::uint64_t> limit,
                                              std::optional<std::uint64_t> used);
