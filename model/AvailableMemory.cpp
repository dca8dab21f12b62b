/*
 * Works out how many bytes the process can still take. On Linux, availableMemoryBytes reads
 * /proc/meminfo and, only when an address-space limit is set, /proc/self/status, passes the raw
 * texts to the parsing functions, and lets memoryLeft keep the smaller bound. On Windows it
 * returns the available page-file figure, and on other platforms nothing.
 */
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

constexpr std::uint64_t bytesPerKilobyte = 1024;

// Sums the named "Name: <n> kB" fields of a /proc text; nothing if any of
// them is missing.
std::optional<std::uint64_t> sumOfFields(const std::string& text, const char* const* names,
                                         int count) {
    std::uint64_t sum = 0;
    int found = 0;
    std::size_t lineStart = 0;
    // Each line is tried against every name, and found counts the matches.
    while (lineStart < text.size()) {
        const char* line = text.c_str() + lineStart;
        for (int i = 0; i < count; ++i) {
            const std::size_t length = std::strlen(names[i]);
            unsigned long long kilobytes = 0;
            // The name, colon included, must start the line, and the kB unit is taken as given:
            // "MemAvailable:   2048 kB" adds 2097152 bytes.
            if (std::strncmp(line, names[i], length) == 0 &&
                std::sscanf(line + length, " %llu", &kilobytes) == 1) {
                sum += kilobytes * bytesPerKilobyte;
                ++found;
            }
        }
        const std::size_t newline = text.find('\n', lineStart);
        lineStart = newline == std::string::npos ? text.size() : newline + 1;
    }
    // If fewer matches than names were found, the result is nothing rather than a partial sum.
    return found == count ? std::optional<std::uint64_t>(sum) : std::nullopt;
}

#if defined(__linux__)

// The whole of a small /proc file; nothing if it cannot be read.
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
    // A read error discards whatever text was gathered, so a truncated file is never parsed.
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    return failed ? std::nullopt : std::optional<std::string>(std::move(text));
}

std::optional<std::uint64_t> addressSpaceLimit() {
    rlimit limit{};
    // A failed query or an unlimited address space gives nothing, and memoryLeft then ignores the
    // address space.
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

std::optional<std::uint64_t> memoryLeft(std::optional<std::uint64_t> systemAvailable,
                                        std::optional<std::uint64_t> addressSpaceLimit,
                                        std::optional<std::uint64_t> addressSpaceUsed) {
    if (!addressSpaceLimit || !addressSpaceUsed) {
        return systemAvailable;
    }
    // The room clamps at zero when usage exceeds the limit; with an 8 GiB limit and 6 GiB used, 2
    // GiB is left, and this beats 5 GiB available on the system.
    const std::uint64_t addressSpaceLeft =
        *addressSpaceLimit > *addressSpaceUsed ? *addressSpaceLimit - *addressSpaceUsed : 0;
    // When the system figure is unknown, the address-space room is returned on its own.
    if (!systemAvailable || addressSpaceLeft < *systemAvailable) {
        return addressSpaceLeft;
    }
    return systemAvailable;
}

std::optional<std::uint64_t> availableMemoryBytes() {
#if defined(__linux__)
    const std::optional<std::string> meminfo = procText("/proc/meminfo");
    const std::optional<std::uint64_t> limit = addressSpaceLimit();
    std::optional<std::uint64_t> used;
    // The address-space size only matters against a limit, so status is read only when one exists.
    if (limit) {
        if (const std::optional<std::string> status = procText("/proc/self/status")) {
            used = addressSpaceUsedFromStatus(*status);
        }
    }
    return memoryLeft(meminfo ? memoryAvailableFromMeminfo(*meminfo) : std::nullopt, limit, used);
#elif defined(_WIN32)
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) {
        return std::nullopt;
    }
    // The address-space step does not apply here; the system's figure is returned as it stands.
    return static_cast<std::uint64_t>(status.ullAvailPageFile);
#else
    return std::nullopt;
#endif
}
