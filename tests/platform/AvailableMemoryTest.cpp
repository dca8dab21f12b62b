// The memory the loader may take: the system's figures as Linux gives them
// in /proc, read from fixture texts; the process's memory cgroups, read from
// fixture trees; the address-space limit as a bound; and the limit of a real
// process.

#include "tests/support/FileBytes.h"
#include "tests/support/LimitedChild.h"
#include "tests/support/TemporaryDirectory.h"

#include "platform/AvailableMemory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using plovin::test::runWithAddressSpaceHeadroom;
using plovin::test::TemporaryDirectory;
using plovin::test::writeFileBytes;
using Bytes = std::optional<std::uint64_t>;

constexpr std::uint64_t kiB = 1024;
constexpr std::uint64_t miB = 1024 * kiB;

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
    EXPECT_EQ(addressSpaceUsedFromStatus("Name:\tplovin\nVmPeak:\t  900 kB\nVmSize:\t  800 kB\n"
                                         "VmRSS:\t  100 kB\n"),
              Bytes(800 * kiB));
    EXPECT_EQ(addressSpaceUsedFromStatus("Name:\tplovin\nVmRSS:\t  100 kB\n"), std::nullopt);
}

TEST(AvailableMemory, AddressSpaceLimitLeavesItsRoomAboveTheSpaceInUse) {
    const struct {
        const char* label;
        Bytes limit;
        Bytes used;
        Bytes expected;
    } cases[] = {
        {"a limit", 500 * miB, 100 * miB, 400 * miB},
        {"limit used up", 100 * miB, 200 * miB, Bytes(0)},
        {"no limit", std::nullopt, 100 * miB, std::nullopt},
        {"use unknown", 500 * miB, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(addressSpaceLeft(c.limit, c.used), c.expected) << c.label;
    }
}

std::string bytesLine(std::uint64_t bytes) {
    return std::to_string(bytes) + "\n";
}

// A root directory holding the files a test names, by their paths below it;
// a path ending in '/' is made a directory, which opens but cannot be read
// as a file (permissions would not stop a test run as root).
class FixtureTree {
public:
    explicit FixtureTree(const std::vector<std::pair<std::string, std::string>>& files) {
        for (const auto& [name, text] : files) {
            const std::filesystem::path file = directory.path() / name.substr(1);
            if (name.back() == '/') {
                std::filesystem::create_directories(file);
                continue;
            }
            std::filesystem::create_directories(file.parent_path());
            writeFileBytes(file, text);
        }
    }

    std::string root() const { return directory.path().string(); }

private:
    TemporaryDirectory directory;
};

// The cgroup trees as the kernel shows them below /sys/fs/cgroup, beside a
// /proc/meminfo with 2000 MiB available: what the cgroups leave, and the
// smaller of that and the system's figure.
TEST(AvailableMemory, CgroupsBoundWhatIsLeft) {
    const std::string meminfo = "MemAvailable: 2048000 kB\nSwapFree: 0 kB\n";
    const Bytes system = 2000 * miB;
    const std::string v2 = "/sys/fs/cgroup/user.slice";
    const std::string v2Own = v2 + "/app.scope";
    const std::string inV2Own = "0::/user.slice/app.scope\n";
    const std::string v1 = "/sys/fs/cgroup/memory/docker";
    const std::string v1Own = v1 + "/box";
    const struct {
        const char* label;
        std::vector<std::pair<std::string, std::string>> files;
        Bytes cgroups;
    } cases[] = {
        {"no cgroup file", {}, std::nullopt},
        {"version 2, no limit anywhere (max)",
         {{"/proc/self/cgroup", inV2Own},
          {v2Own + "/memory.max", "max\n"},
          {v2Own + "/memory.current", bytesLine(100 * miB)},
          {v2 + "/memory.max", "max\n"},
          {v2 + "/memory.current", bytesLine(300 * miB)}},
         std::nullopt},
        {"version 2, a limit below MemAvailable",
         {{"/proc/self/cgroup", inV2Own},
          {v2Own + "/memory.max", bytesLine(512 * miB)},
          {v2Own + "/memory.current", bytesLine(100 * miB)},
          {v2 + "/memory.max", "max\n"},
          {v2 + "/memory.current", bytesLine(300 * miB)}},
         412 * miB},
        {"version 2, a tighter parent",
         {{"/proc/self/cgroup", inV2Own},
          {v2Own + "/memory.max", bytesLine(1024 * miB)},
          {v2Own + "/memory.current", bytesLine(100 * miB)},
          {v2 + "/memory.max", bytesLine(300 * miB)},
          {v2 + "/memory.current", bytesLine(250 * miB)}},
         50 * miB},
        {"version 2, the inactive file cache counts as room",
         {{"/proc/self/cgroup", inV2Own},
          {v2Own + "/memory.max", bytesLine(512 * miB)},
          {v2Own + "/memory.current", bytesLine(400 * miB)},
          {v2Own + "/memory.stat", "anon 1000\nfile 300000000\nactive_file 4096\ninactive_file " +
                                       bytesLine(200 * miB) + "shmem 0\n"}},
         312 * miB},
        {"version 2, more in use than the limit",
         {{"/proc/self/cgroup", inV2Own},
          {v2Own + "/memory.max", bytesLine(100 * miB)},
          {v2Own + "/memory.current", bytesLine(101 * miB)}},
         Bytes(0)},
        {"version 2, the own group not mounted, its parent limits",
         {{"/proc/self/cgroup", inV2Own},
          {v2 + "/memory.max", bytesLine(700 * miB)},
          {v2 + "/memory.current", bytesLine(200 * miB)}},
         500 * miB},
        {"version 1, the memory controller's group and its parent with no limit",
         {{"/proc/self/cgroup",
           "12:cpu,cpuacct:/docker/box\n4:memory:/docker/box\n1:name=systemd:/\n"},
          {v1Own + "/memory.limit_in_bytes", bytesLine(400 * miB)},
          {v1Own + "/memory.usage_in_bytes", bytesLine(150 * miB)},
          {v1Own + "/memory.stat",
           "cache 100\ninactive_file 5\ntotal_inactive_file " + bytesLine(10 * miB)},
          {v1 + "/memory.limit_in_bytes", "9223372036854771712\n"},
          {v1 + "/memory.usage_in_bytes", bytesLine(150 * miB)}},
         260 * miB},
        {"unreadable files set no bound",
         {{"/proc/self/cgroup", inV2Own},
          {v2Own + "/memory.max/", ""},
          {v2Own + "/memory.current", bytesLine(100 * miB)},
          {v2 + "/memory.max", bytesLine(300 * miB)},
          {v2 + "/memory.current/", ""}},
         std::nullopt},
        {"unreadable membership", {{"/proc/self/cgroup/", ""}}, std::nullopt},
        // memory.stat is read after memory.current: the cache it reports may
        // have grown past the use read a moment before. All of the use is
        // then room, never more than the limit.
        {"version 2, an inactive file cache larger than the use read before it",
         {{"/proc/self/cgroup", inV2Own},
          {v2Own + "/memory.max", bytesLine(512 * miB)},
          {v2Own + "/memory.current", bytesLine(100 * miB)},
          {v2Own + "/memory.stat", "anon 0\ninactive_file " + bytesLine(150 * miB)}},
         512 * miB},
        {"version 1, an inactive file cache larger than the use read before it",
         {{"/proc/self/cgroup", "4:memory:/docker/box\n"},
          {v1Own + "/memory.limit_in_bytes", bytesLine(400 * miB)},
          {v1Own + "/memory.usage_in_bytes", bytesLine(150 * miB)},
          {v1Own + "/memory.stat", "total_inactive_file " + bytesLine(151 * miB)}},
         400 * miB},
        // memory.high: past it the kernel throttles the group and reclaims.
        {"version 2, memory.high below memory.max",
         {{"/proc/self/cgroup", inV2Own},
          {v2Own + "/memory.max", bytesLine(512 * miB)},
          {v2Own + "/memory.high", bytesLine(256 * miB)},
          {v2Own + "/memory.current", bytesLine(100 * miB)}},
         156 * miB},
        {"version 2, memory.high alone",
         {{"/proc/self/cgroup", inV2Own},
          {v2Own + "/memory.max", "max\n"},
          {v2Own + "/memory.high", bytesLine(300 * miB)},
          {v2Own + "/memory.current", bytesLine(100 * miB)}},
         200 * miB},
        {"version 2, memory.high above memory.max",
         {{"/proc/self/cgroup", inV2Own},
          {v2Own + "/memory.max", bytesLine(400 * miB)},
          {v2Own + "/memory.high", bytesLine(900 * miB)},
          {v2Own + "/memory.current", bytesLine(100 * miB)}},
         300 * miB},
        {"version 2, memory.high on the parent only",
         {{"/proc/self/cgroup", inV2Own},
          {v2Own + "/memory.max", "max\n"},
          {v2Own + "/memory.high", "max\n"},
          {v2Own + "/memory.current", bytesLine(100 * miB)},
          {v2 + "/memory.max", "max\n"},
          {v2 + "/memory.high", bytesLine(200 * miB)},
          {v2 + "/memory.current", bytesLine(150 * miB)}},
         50 * miB},
        // Version 1 in a container: the groups above are not mounted, their
        // limit shows in memory.stat.
        {"version 1, a limit above the group that only memory.stat shows",
         {{"/proc/self/cgroup", "4:memory:/\n"},
          {"/sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n"},
          {"/sys/fs/cgroup/memory/memory.usage_in_bytes", bytesLine(20 * miB)},
          {"/sys/fs/cgroup/memory/memory.stat", "cache 0\nhierarchical_memory_limit " +
                                                    bytesLine(128 * miB) +
                                                    "total_inactive_file 0\n"}},
         108 * miB},
        // A hybrid system: the memory controller on version 1, and version 2
        // mounted at /sys/fs/cgroup/unified, whose "0::" line comes last and
        // whose groups have no memory files. The version 1 bound stands.
        {"hybrid, the version 2 line last and without memory files",
         {{"/proc/self/cgroup", "4:memory:/box\n1:name=systemd:/box\n0::/box\n"},
          {"/sys/fs/cgroup/memory/box/memory.limit_in_bytes", bytesLine(300 * miB)},
          {"/sys/fs/cgroup/memory/box/memory.usage_in_bytes", bytesLine(100 * miB)},
          {"/sys/fs/cgroup/unified/box/cgroup.procs", "1\n"}},
         200 * miB},
        {"hybrid, version 2 with the smaller room",
         {{"/proc/self/cgroup", "4:memory:/box\n0::/box\n"},
          {"/sys/fs/cgroup/memory/box/memory.limit_in_bytes", bytesLine(300 * miB)},
          {"/sys/fs/cgroup/memory/box/memory.usage_in_bytes", bytesLine(100 * miB)},
          {"/sys/fs/cgroup/unified/box/memory.max", bytesLine(250 * miB)},
          {"/sys/fs/cgroup/unified/box/memory.current", bytesLine(100 * miB)}},
         150 * miB},
        {"hybrid, version 1 with the smaller room, its line last",
         {{"/proc/self/cgroup", "0::/box\n4:memory:/box\n"},
          {"/sys/fs/cgroup/memory/box/memory.limit_in_bytes", bytesLine(200 * miB)},
          {"/sys/fs/cgroup/memory/box/memory.usage_in_bytes", bytesLine(100 * miB)},
          {"/sys/fs/cgroup/unified/box/memory.max", bytesLine(250 * miB)},
          {"/sys/fs/cgroup/unified/box/memory.current", bytesLine(100 * miB)}},
         100 * miB},
        {"unparsable limits set no bound",
         {{"/proc/self/cgroup", inV2Own},
          {v2Own + "/memory.max", "lots\n"},
          {v2Own + "/memory.current", bytesLine(100 * miB)},
          {v2 + "/memory.max", "-5\n"},
          {v2 + "/memory.current", bytesLine(100 * miB)}},
         std::nullopt},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, std::string>> files = c.files;
        files.emplace_back("/proc/meminfo", meminfo);
        const FixtureTree tree(files);
        EXPECT_EQ(cgroupMemoryLeft(tree.root()), c.cgroups) << c.label;
        const Bytes expected = c.cgroups && *c.cgroups < *system ? c.cgroups : system;
        EXPECT_EQ(systemMemoryAvailable(tree.root()), expected) << c.label;
    }
}

// Whatever cgroup the test runs in (a container, a systemd slice), what the
// loader is told keeps within the room that group leaves.
TEST(AvailableMemory, TheProcessCgroupIsHonoured) {
#if !defined(__linux__)
    GTEST_SKIP() << "the memory left is read from the system on Linux only";
#endif
    const Bytes cgroups = cgroupMemoryLeft("");
    if (!cgroups) {
        GTEST_SKIP() << "no memory limit on this process's cgroups";
    }
    const Bytes resident = availableMemoryRoom().resident;
    ASSERT_TRUE(resident);
    // The group's use may change between the two readings.
    EXPECT_LE(*resident, *cgroups + 64 * miB);
}

constexpr std::uint64_t childHeadroom = 64 * miB;

// Runs in the limited child: 0 if the answer keeps within the limit.
int availableWithinTheLimit() {
    const Bytes addressSpace = availableMemoryRoom().addressSpace;
    return addressSpace && *addressSpace <= childHeadroom ? 0 : 1;
}

// A process under ulimit -v is told no more address space than its limit
// leaves.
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
    if (!result) {
        GTEST_SKIP() << "no address-space limit on this platform";
    }
    EXPECT_EQ(*result, 0) << "1: more than the limit leaves; -1: the process died";
}

} // namespace
