// The memory the loader may take: the system's figures as Linux gives them
// in /proc, read from fixture texts, the address-space limit as a bound, and
// the limit of a real process.

#include "tests/support/LimitedChild.h"
#include "tests/support/TemporaryDirectory.h"

#include "model/AvailableMemory.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using plovin::test::runWithAddressSpaceHeadroom;
using plovin::test::TemporaryDirectory;
using Bytes = std::optional<std::uint64_t>;

// The /proc figures are in "kB", read as units of 1024 bytes, so 600 kB is expected as 600 * kiB.
constexpr std::uint64_t kiB = 1024;
constexpr std::uint64_t miB = 1024 * kiB;

// The answer is MemAvailable plus SwapFree, ignoring MemFree: 600 + 50 = 650 kB in the first case.
// Without either figure there is no answer at all, rather than a guess from MemFree.
TEST(AvailableMemory, MeminfoGivesMemAvailablePlusSwapFree) {
    const struct {
        const char* label;
        std::string text;
        Bytes expected;
    } cases[] = {
        {"MemAvailable, not MemFree",
         "MemTotal:        1000 kB\nMemFree:          100 kB\nMemAvailable:     600 kB\n"
         "Buffers:            7 kB\nSwapTotal:         80 kB\nSwapFree:          50 kB\n",
         650 * kiB},
        {"large figures", "MemAvailable:   24000000 kB\nSwapFree:              0 kB\n",
         24000000 * kiB},
        {"no MemAvailable (kernels before 3.14)", "MemFree: 100 kB\nSwapFree: 50 kB\n",
         std::nullopt},
        {"no SwapFree", "MemFree: 100 kB\nMemAvailable: 600 kB\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(memoryAvailableFromMeminfo(c.text), c.expected) << c.label;
    }
}

TEST(AvailableMemory, StatusGivesTheAddressSpaceInUse) {
    // Only VmSize counts as the address space in use, not VmPeak or VmRSS: 800 kB here. A text
    // without VmSize gives no figure.
    EXPECT_EQ(addressSpaceUsedFromStatus("Name:\tplovin\nVmPeak:\t  900 kB\nVmSize:\t  800 kB\n"
                                         "VmRSS:\t  100 kB\n"),
              Bytes(800 * kiB));
    EXPECT_EQ(addressSpaceUsedFromStatus("Name:\tplovin\nVmRSS:\t  100 kB\n"), std::nullopt);
}

// What is left is the limit minus what is used, capped by the system's figure. For example, 500 -
// 100 = 400 MiB is below 1024, and 300 is below 400. An unknown side is no bound, and use beyond
// the limit gives 0 rather than wrapping around.
TEST(AvailableMemory, AddressSpaceLimitBoundsWhatIsLeft) {
    const struct {
        const char* label;
        Bytes system;
        Bytes limit;
        Bytes used;
        Bytes expected;
    } cases[] = {
        {"limit below the system's", 1024 * miB, 500 * miB, 100 * miB, 400 * miB},
        {"limit above the system's", 300 * miB, 500 * miB, 100 * miB, 300 * miB},
        {"no limit", 1024 * miB, std::nullopt, 100 * miB, 1024 * miB},
        {"system cannot tell", std::nullopt, 500 * miB, 100 * miB, 400 * miB},
        {"limit used up", 1024 * miB, 100 * miB, 200 * miB, Bytes(0)},
        {"nothing known", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(memoryLeft(c.system, c.limit, c.used), c.expected) << c.label;
    }
}

// The child gets this much address space beyond what it already uses, so its answer must not
// exceed it.
constexpr std::uint64_t childHeadroom = 64 * miB;

// Runs in the limited child: 0 if the answer keeps within the limit.
int availableWithinTheLimit() {
    const Bytes available = availableMemoryBytes();
    // A missing figure counts as failure too, because a limited process should always be able to
    // see its limit.
    return available && *available <= childHeadroom ? 0 : 1;
}

// A process under ulimit -v is told no more than its limit leaves, however
// much the system has.
TEST(AvailableMemory, TheProcessAddressSpaceLimitIsHonoured) {
#if !defined(__linux__)
    GTEST_SKIP() << "the address-space limit is read on Linux only";
#endif
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves far more address space than any limit";
#endif
    TemporaryDirectory directory;
    const std::optional<int> result = runWithAddressSpaceHeadroom(
        childHeadroom, directory.path() / "out.txt", availableWithinTheLimit);
    // An empty result means the helper could not run the child under a limit, so there is nothing
    // to check.
    if (!result) {
        GTEST_SKIP() << "no address-space limit on this platform";
    }
    EXPECT_EQ(*result, 0) << "1: more than the limit leaves; -1: the process died";
}

} // namespace
