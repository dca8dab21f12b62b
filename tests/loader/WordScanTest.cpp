// The word-at-a-time helpers of the reader against byte-at-a-time
// references, in every variant this machine compiles (the portable ones
// too, which other machines use): which bytes are newlines, how many digits
// a word starts with and their value, and words loaded in either order.
#include "model/ObjDigitWord.h"
#include "model/ObjNewlineMask.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

namespace {

// Bytes that sit beside the ones the helpers look for, in value or in bits.
const std::string awkwardBytes =
    std::string("\n\x0B\x09\x8A\x7F\x80\xFF\x00/:.09-e \r", 16) + "\xB0\xBA\xFA\x30\x3A\x2F";

std::uint64_t newlinesByteByByte(const char* bytes) {
    std::uint64_t mask = 0;
    for (int i = 0; i < ObjNewlineMask::span; ++i) {
        if (bytes[i] == '\n') {
            mask |= std::uint64_t{1} << i;
        }
    }
    return mask;
}

void expectEveryNewlineMask(const std::array<char, ObjNewlineMask::span>& bytes) {
    const std::uint64_t expected = newlinesByteByByte(bytes.data());
    EXPECT_EQ(ObjNewlineMask::of(bytes.data()), expected);
    EXPECT_EQ(ObjNewlineMask::ofWords(bytes.data()), expected);
    EXPECT_EQ(ObjNewlineMask::ofBytes(bytes.data()), expected);
#if defined(__SSE2__)
    EXPECT_EQ(ObjNewlineMask::ofSse2(bytes.data()), expected);
#endif
}

TEST(WordScan, NewlineMasksAgreeWithEveryByte) {
    // Each byte value at each place, among bytes that are no newline.
    std::array<char, ObjNewlineMask::span> bytes{};
    for (int value = 0; value < 256; ++value) {
        for (int place = 0; place < ObjNewlineMask::span; ++place) {
            bytes.fill('x');
            bytes[place] = static_cast<char>(value);
            expectEveryNewlineMask(bytes);
        }
    }
    // Newlines among their neighbours in value, densely and sparsely.
    std::mt19937 random(64);
    for (int round = 0; round < 20000; ++round) {
        for (char& byte : bytes) {
            byte = awkwardBytes[random() % (round % 2 ? awkwardBytes.size() : 3)];
        }
        expectEveryNewlineMask(bytes);
    }
    EXPECT_EQ(ObjNewlineMask::lowestBit(1), 0);
    EXPECT_EQ(ObjNewlineMask::lowestBit(0x8000000000000000ull), 63);
    EXPECT_EQ(ObjNewlineMask::lowestBit(0x0000010000100000ull), 20);
}

int leadingDigitsByteByByte(const char* bytes) {
    int count = 0;
    while (count < ObjDigitWord::size && bytes[count] >= '0' && bytes[count] <= '9') {
        ++count;
    }
    return count;
}

std::uint32_t digitsValue(const char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = value * 10 + static_cast<std::uint32_t>(bytes[i] - '0');
    }
    return value;
}

template <int Run> std::uint32_t runValueOf(std::uint64_t values) {
    return ObjDigitWord::runValue<Run>(values);
}

std::uint32_t runValueOf(std::uint64_t values, int run) {
    switch (run) {
    case 1:
        return runValueOf<1>(values);
    case 2:
        return runValueOf<2>(values);
    case 3:
        return runValueOf<3>(values);
    case 4:
        return runValueOf<4>(values);
    case 5:
        return runValueOf<5>(values);
    case 6:
        return runValueOf<6>(values);
    case 7:
        return runValueOf<7>(values);
    case 8:
        return runValueOf<8>(values);
    default:
        return runValueOf<0>(values);
    }
}

TEST(WordScan, DigitWordsAgreeWithEveryByte) {
    std::mt19937 random(8);
    const std::string digits = "0123456789";
    char bytes[ObjDigitWord::size];
    for (int round = 0; round < 200000; ++round) {
        // Mostly digits, so that every run length comes up, and any byte
        // after them.
        for (char& byte : bytes) {
            byte = random() % 4 != 0 ? digits[random() % digits.size()]
                                     : awkwardBytes[random() % awkwardBytes.size()];
        }
        if (round % 3 == 0) {
            bytes[random() % ObjDigitWord::size] = static_cast<char>(random() % 256);
        }
        const std::uint64_t word = ObjDigitWord::load(bytes);
        ASSERT_EQ(word, ObjDigitWord::loadBytewise(bytes));
        const std::uint64_t values = ObjDigitWord::digitValues(word);
        const int run = leadingDigitsByteByByte(bytes);
        ASSERT_EQ(ObjDigitWord::leadingDigits(values), run) << std::string(bytes, sizeof bytes);
        ASSERT_EQ(runValueOf(values, run), digitsValue(bytes, run));
        // Any shorter run of the same digits reads as its own value.
        for (int shorter = 0; shorter < run; ++shorter) {
            ASSERT_EQ(runValueOf(values, shorter), digitsValue(bytes, shorter));
        }
    }
    EXPECT_EQ(ObjDigitWord::runScale<0>(), 1u);
    EXPECT_EQ(ObjDigitWord::runScale<8>(), 100000000u);
}

TEST(WordScan, PortableLowestFlaggedByteAgrees) {
    std::mt19937 random(7);
    for (int byte = 0; byte < ObjDigitWord::size; ++byte) {
        for (int round = 0; round < 1000; ++round) {
            // A flag in this byte, and any flags above it.
            std::uint64_t flags = std::uint64_t{0x80} << (8 * byte);
            if (byte < ObjDigitWord::size - 1) {
                const std::uint64_t randomBits = std::uint64_t{random()} << 32 | random();
                flags |= randomBits & (~std::uint64_t{0} << (8 * byte + 8)) & 0x8080808080808080ull;
            }
            ASSERT_EQ(ObjDigitWord::lowestFlaggedByte(flags), byte);
            ASSERT_EQ(ObjDigitWord::lowestFlaggedBytePortable(flags), byte);
        }
    }
}

} // namespace
