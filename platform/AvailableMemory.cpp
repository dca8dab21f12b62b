#include "platform/AvailableMemory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#if defined(__linux__)
#include <sys/resource.h>
#elif defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

constexpr std::uint64_t bytesPerKilobyte = 1024;

// Sums the named "Name: <n> kB" fields of a /proc text; nothing if any of
// them is missing.
std::optional<std::uint64_t> sumOfFields(const std::string& text, const char* const* names,
                                         int count) {
    std::uint64_t sum = 0;
    int found = 0;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        const char* line = text.c_str() + lineStart;
        for (int i = 0; i < count; ++i) {
            const std::size_t length = std::strlen(names[i]);
            unsigned long long kilobytes = 0;
            if (std::strncmp(line, names[i], length) == 0 &&
                std::sscanf(line + length, " %llu", &kilobytes) == 1) {
                sum += kilobytes * bytesPerKilobyte;
                ++found;
            }
        }
        const std::size_t newline = text.find('\n', lineStart);
        lineStart = newline == std::string::npos ? text.size() : newline + 1;
    }
    return found == count ? std::optional<std::uint64_t>(sum) : std::nullopt;
}

// The whole of a small /proc or /sys file; nothing if it cannot be read.
std::optional<std::string> procText(const char* file) {
    std::FILE* in = std::fopen(file, "r");
    if (!in) {
        return std::nullopt;
    }
    std::string text;
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
        text.append(chunk, got);
    }
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    return failed ? std::nullopt : std::optional<std::string>(std::move(text));
}

// The smaller of two bounds, either of which may be unknown.
std::optional<std::uint64_t> smallerBound(std::optional<std::uint64_t> a,
                                          std::optional<std::uint64_t> b) {
    if (!a || (b && *b < *a)) {
        return b;
    }
    return a;
}

// A whole decimal number of bytes, as the cgroup files hold one, with only
// white space around it; nothing for anything else ("max" among them).
std::optional<std::uint64_t> byteCount(const std::string& text) {
    unsigned long long value = 0;
    int consumed = 0;
    if (std::sscanf(text.c_str(), " %20llu %n", &value, &consumed) != 1 ||
        static_cast<std::size_t>(consumed) != text.size() || text.find('-') != std::string::npos) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(value);
}

// The value of the "<name> <bytes>" line of a memory.stat text.
std::optional<std::uint64_t> statField(const std::string& stat, const std::string& name) {
    std::size_t lineStart = 0;
    while (lineStart < stat.size()) {
        const std::size_t newline = stat.find('\n', lineStart);
        const std::size_t lineEnd = newline == std::string::npos ? stat.size() : newline;
        if (stat.compare(lineStart, name.size() + 1, name + " ") == 0) {
            return byteCount(
                stat.substr(lineStart + name.size(), lineEnd - lineStart - name.size()));
        }
        lineStart = lineEnd + 1;
    }
    return std::nullopt;
}

// The files of one version of the cgroup memory controller.
struct CgroupMemoryFiles {
    // Where the hierarchy may be mounted, below the root; every place is
    // read.
    const char* mounts[2];
    // Files holding a byte count or "max"; the smaller bound counts.
    const char* limits[2];
    const char* usage;
    // Fields of memory.stat: the inactive file cache, and a limit that
    // takes in the groups above (nullptr where the version has none).
    const char* inactiveFileField;
    const char* hierarchicalLimitField;
};

constexpr CgroupMemoryFiles cgroupV2Files = {{"/sys/fs/cgroup", "/sys/fs/cgroup/unified"},
                                             {"memory.max", "memory.high"},
                                             "memory.current",
                                             "inactive_file",
                                             nullptr};
constexpr CgroupMemoryFiles cgroupV1Files = {{"/sys/fs/cgroup/memory", nullptr},
                                             {"memory.limit_in_bytes", nullptr},
                                             "memory.usage_in_bytes",
                                             "total_inactive_file",
                                             "hierarchical_memory_limit"};

// A byte count read from a file of the group; nothing if the file is
// missing, unreadable, "max" or anything but a number.
std::optional<std::uint64_t> groupFileBytes(const std::string& directory, const char* file) {
    const std::optional<std::string> text = procText((directory + file).c_str());
    return text ? byteCount(*text) : std::nullopt;
}

// The room one group leaves; nothing if it sets no limit or cannot be read.
std::optional<std::uint64_t> groupRoom(const std::string& directory,
                                       const CgroupMemoryFiles& files) {
    std::optional<std::uint64_t> limit;
    for (const char* file : files.limits) {
        if (file) {
            limit = smallerBound(limit, groupFileBytes(directory, file));
        }
    }
    const std::optional<std::string> stat = procText((directory + "memory.stat").c_str());
    if (stat && files.hierarchicalLimitField) {
        limit = smallerBound(limit, statField(*stat, files.hierarchicalLimitField));
    }
    const std::optional<std::uint64_t> usage = groupFileBytes(directory, files.usage);
    if (!limit || !usage) {
        return std::nullopt;
    }
    std::uint64_t held = *usage;
    if (stat) {
        if (const std::optional<std::uint64_t> inactive =
                statField(*stat, files.inactiveFileField)) {
            // The two files are read at different moments: the cache may
            // read larger than the use that included it.
            held -= std::min(*inactive, held);
        }
    }
    return *limit > held ? *limit - held : 0;
}

// The smallest room of the group at `group` (a path from /proc/self/cgroup)
// and the groups above it, wherever the hierarchy is mounted.
std::optional<std::uint64_t> roomUpTheHierarchy(const std::string& root, const std::string& group,
                                                const CgroupMemoryFiles& files) {
    std::optional<std::uint64_t> least;
    for (const char* mount : files.mounts) {
        if (!mount) {
            continue;
        }
        std::string path = group;
        for (;;) {
            while (!path.empty() && path.back() == '/') {
                path.pop_back();
            }
            least = smallerBound(least, groupRoom(root + mount + path + "/", files));
            const std::size_t slash = path.rfind('/');
            if (path.empty() || slash == std::string::npos) {
                break;
            }
            path.erase(slash);
        }
    }
    return least;
}

#if defined(__linux__)

std::optional<std::uint64_t> addressSpaceLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

#endif

} // namespace

std::optional<std::uint64_t> memoryAvailableFromMeminfo(const std::string& meminfo) {
    const char* const names[] = {"MemAvailable:", "SwapFree:"};
    return sumOfFields(meminfo, names, 2);
}

std::optional<std::uint64_t> addressSpaceUsedFromStatus(const std::string& status) {
    const char* const names[] = {"VmSize:"};
    return sumOfFields(status, names, 1);
}

std::optional<std::uint64_t> cgroupMemoryLeft(const std::string& root) {
    const std::optional<std::string> membership = procText((root + "/proc/self/cgroup").c_str());
    if (!membership) {
        return std::nullopt;
    }
    // Lines of "<hierarchy id>:<controllers>:<path>"; version 2 is the one
    // with id 0 and no controllers, version 1 names "memory" among its own.
    std::optional<std::uint64_t> least;
    std::size_t lineStart = 0;
    while (lineStart < membership->size()) {
        const std::size_t newline = membership->find('\n', lineStart);
        const std::size_t lineEnd = newline == std::string::npos ? membership->size() : newline;
        const std::string line = membership->substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) {
            continue;
        }
        const std::string id = line.substr(0, first);
        const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
        const std::string group = line.substr(second + 1);
        if (id == "0" && controllers == ",,") {
            least = smallerBound(least, roomUpTheHierarchy(root, group, cgroupV2Files));
        } else if (controllers.find(",memory,") != std::string::npos) {
            least = smallerBound(least, roomUpTheHierarchy(root, group, cgroupV1Files));
        }
    }
    return least;
}

std::optional<std::uint64_t> systemMemoryAvailable(const std::string& root) {
    const std::optional<std::string> meminfo = procText((root + "/proc/meminfo").c_str());
    return smallerBound(meminfo ? memoryAvailableFromMeminfo(*meminfo) : std::nullopt,
                        cgroupMemoryLeft(root));
}

std::optional<std::uint64_t> addressSpaceLeft(std::optional<std::uint64_t> limit,
                                              std::optional<std::uint64_t> used) {
    if (!limit || !used) {
        return std::nullopt;
    }
    return *limit > *used ? *limit - *used : 0;
}

MemoryRoom availableMemoryRoom() {
    MemoryRoom room;
#if defined(__linux__)
    room.resident = systemMemoryAvailable("");
    if (const std::optional<std::uint64_t> limit = addressSpaceLimit()) {
        if (const std::optional<std::string> status = procText("/proc/self/status")) {
            room.addressSpace = addressSpaceLeft(limit, addressSpaceUsedFromStatus(*status));
        }
    }
#elif defined(_WIN32)
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (GlobalMemoryStatusEx(&status)) {
        room.resident = static_cast<std::uint64_t>(status.ullAvailPageFile);
        room.addressSpace = static_cast<std::uint64_t>(status.ullAvailVirtual);
    }
#endif
    return room;
}
