// The huge-page hint: on Linux, the whole pages inside a large array are
// marked for transparent huge pages ("hg" among the VmFlags of its memory
// area in /proc/self/smaps), and an array below the minimum is left alone.
// Everywhere, the hint never changes what an array holds.

#include "tests/support/FileBytes.h"

#include "platform/HugePageAdvice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace {

using plovin::test::readFileBytes;

// Whether the memory area that holds `address` is marked for huge pages;
// nothing where the system does not show its areas.
std::optional<bool> markedForHugePages(const void* address) {
    const std::string smaps = readFileBytes("/proc/self/smaps");
    if (smaps.empty()) {
        return std::nullopt;
    }
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::istringstream lines(smaps);
    std::string line;
    bool inside = false;
    while (std::getline(lines, line)) {
        unsigned long long begin = 0;
        unsigned long long end = 0;
        // An area's first line: "<begin>-<end> <permissions> ...", in hex.
        if (std::sscanf(line.c_str(), "%llx-%llx ", &begin, &end) == 2 &&
            line.find(':') > line.find(' ')) {
            inside = begin <= at && at < end;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return (line + " ").find(" hg ") != std::string::npos;
        }
    }
    return std::nullopt;
}

bool kernelHasTransparentHugePages() {
    return std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled");
}

// An array of `bytes` bytes, each set to its index's low byte.
std::unique_ptr<unsigned char[]> patternedArray(std::size_t bytes) {
    std::unique_ptr<unsigned char[]> array(new unsigned char[bytes]);
    for (std::size_t i = 0; i < bytes; ++i) {
        array[i] = static_cast<unsigned char>(i);
    }
    return array;
}

bool keepsItsPattern(const unsigned char* array, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) {
        if (array[i] != static_cast<unsigned char>(i)) {
            return false;
        }
    }
    return true;
}

TEST(HugePageAdvice, ArraysKeepWhatTheyHold) {
    for (const std::size_t bytes : {std::size_t{0}, std::size_t{4096} + 7,
                                    hugePageAdviceMinimum - 1, 3 * hugePageAdviceMinimum + 5}) {
        const auto array = patternedArray(bytes);
        adviseHugePages(array.get(), bytes);
        EXPECT_TRUE(keepsItsPattern(array.get(), bytes)) << bytes << " bytes";
    }
    adviseHugePages(nullptr, 4 * hugePageAdviceMinimum);
}

TEST(HugePageAdvice, LargeArraysAreMarkedSmallOnesAreNot) {
#if !defined(__linux__)
    GTEST_SKIP() << "huge pages are advised on Linux only";
#endif
    // Large enough that the allocator maps each array on its own, and that
    // whole 2 MiB pages lie inside.
    const std::size_t large = 8 * hugePageAdviceMinimum;
    const std::size_t small = hugePageAdviceMinimum - 1;
    const std::unique_ptr<unsigned char[]> largeArray(new unsigned char[large]);
    const std::unique_ptr<unsigned char[]> smallArray(new unsigned char[small]);
    const unsigned char* largeMiddle = largeArray.get() + large / 2;
    const unsigned char* smallMiddle = smallArray.get() + small / 2;
    const std::optional<bool> largeBefore = markedForHugePages(largeMiddle);
    if (!largeBefore || !kernelHasTransparentHugePages()) {
        GTEST_SKIP() << "the system shows no huge-page marks (/proc/self/smaps), or has no "
                        "transparent huge pages";
    }
    EXPECT_FALSE(*largeBefore);

    adviseHugePages(largeArray.get(), large);
    adviseHugePages(smallArray.get(), small);
    EXPECT_EQ(markedForHugePages(largeMiddle), true);
    EXPECT_EQ(markedForHugePages(smallMiddle), false);
}

} // namespace
