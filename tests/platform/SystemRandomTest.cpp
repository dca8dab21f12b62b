// Random bytes for the pass summary's key: from the system where it has a
// source, and from the portable fallback, never the same twice.

#include "platform/SystemRandom.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Key = std::array<unsigned char, 192>;

bool allZero(const Key& key) {
    for (const unsigned char byte : key) {
        if (byte != 0) {
            return false;
        }
    }
    return true;
}

TEST(SystemRandom, TheSystemSourceGivesDifferentBytesEachTime) {
#if !defined(__linux__) && !defined(_WIN32) && !defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "no system random source known on this platform";
#endif
    Key first{};
    Key second{};
    ASSERT_TRUE(systemRandomBytes(first.data(), first.size()));
    ASSERT_TRUE(systemRandomBytes(second.data(), second.size()));
    EXPECT_NE(first, second);
    EXPECT_FALSE(allZero(first));
}

TEST(SystemRandom, TheFallbackGivesDifferentBytesEachTime) {
    Key first{};
    Key second{};
    fallbackRandomBytes(first.data(), first.size());
    fallbackRandomBytes(second.data(), second.size());
    EXPECT_NE(first, second);
    EXPECT_FALSE(allZero(first));
    // A length that is not a whole number of words.
    std::array<unsigned char, 13> oddFirst{};
    std::array<unsigned char, 13> oddSecond{};
    fallbackRandomBytes(oddFirst.data(), oddFirst.size());
    fallbackRandomBytes(oddSecond.data(), oddSecond.size());
    EXPECT_NE(oddFirst, oddSecond);
}

TEST(SystemRandom, KeyBytesAreNeverTheSameTwice) {
    Key first{};
    Key second{};
    randomKeyBytes(first.data(), first.size());
    randomKeyBytes(second.data(), second.size());
    EXPECT_NE(first, second);
}

} // namespace
