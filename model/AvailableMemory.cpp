#include "model/AvailableMemory.h"

#include <cstdio>
#include <cstring>

#if defined(__linux__)
#include <sys/resource.h>
#elif defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

#if defined(__linux__)

constexpr std::uint64_t bytesPerKilobyte = 1024;

// Sums the named "Name: <n> kB" fields of a /proc file; nothing if any of
// them is missing.
std::optional<std::uint64_t> sumOfFields(const char* file, const char* const* names, int count) {
    std::FILE* in = std::fopen(file, "r");
    if (!in) {
        return std::nullopt;
    }
    std::uint64_t sum = 0;
    int found = 0;
    char line[256];
    while (std::fgets(line, sizeof line, in)) {
        for (int i = 0; i < count; ++i) {
            const std::size_t length = std::strlen(names[i]);
            unsigned long long kilobytes = 0;
            if (std::strncmp(line, names[i], length) == 0 &&
                std::sscanf(line + length, " %llu", &kilobytes) == 1) {
                sum += kilobytes * bytesPerKilobyte;
                ++found;
            }
        }
    }
    std::fclose(in);
    return found == count ? std::optional<std::uint64_t>(sum) : std::nullopt;
}

// What an address-space limit (ulimit -v) still leaves to this process.
std::optional<std::uint64_t> addressSpaceLeft() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return std::nullopt;
    }
    const char* const names[] = {"VmSize:"};
    const std::optional<std::uint64_t> used = sumOfFields("/proc/self/status", names, 1);
    if (!used) {
        return std::nullopt;
    }
    const auto allowed = static_cast<std::uint64_t>(limit.rlim_cur);
    return allowed > *used ? allowed - *used : 0;
}

#endif

} // namespace

std::optional<std::uint64_t> availableMemoryBytes() {
#if defined(__linux__)
    const char* const names[] = {"MemAvailable:", "SwapFree:"};
    std::optional<std::uint64_t> available = sumOfFields("/proc/meminfo", names, 2);
    const std::optional<std::uint64_t> addressSpace = addressSpaceLeft();
    if (addressSpace && (!available || *addressSpace < *available)) {
        available = addressSpace;
    }
    return available;
#elif defined(_WIN32)
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(status.ullAvailPageFile);
#else
    return std::nullopt;
#endif
}
