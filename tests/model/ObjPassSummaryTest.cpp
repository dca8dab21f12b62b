// The pass summary: equal for the same bytes however they arrive in blocks,
// different for any change of one byte, any swap of two words, any edit
// that keeps a sum of the bytes or of the words, and the edit that kept the
// former, unkeyed summary of every file. That its key changes from run to
// run is checked across two runs (pass_summary_keys_test.cmake).

#include "model/ObjPassSummary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace {

ObjPassSummary summaryInBlocks(const std::string& bytes, std::size_t blockSize) {
    ObjPassSummary summary;
    for (std::size_t at = 0; at < bytes.size(); at += blockSize) {
        summary.add(bytes.data() + at, std::min(blockSize, bytes.size() - at));
    }
    return summary;
}

ObjPassSummary summaryOf(const std::string& bytes) {
    return summaryInBlocks(bytes, bytes.size() + 1);
}

// A text of OBJ-like lines, of a length that is not a whole number of
// 64-byte groups, so that a tail is left over.
std::string sampleText() {
    std::string text;
    for (int i = 0; text.size() < 1000; ++i) {
        text += "v " + std::to_string(i) + " " + std::to_string(i * 7 % 13) + " 0.5\n";
    }
    return text;
}

TEST(ObjPassSummary, SameBytesInAnyBlocksGiveEqualSummaries) {
    const std::string text = sampleText();
    const ObjPassSummary whole = summaryOf(text);
    for (const std::size_t blockSize : {1, 3, 7, 8, 31, 32, 63, 64, 65, 255, 1000}) {
        EXPECT_EQ(summaryInBlocks(text, blockSize), whole) << "blocks of " << blockSize;
    }
    EXPECT_EQ(whole.length(), text.size());
}

TEST(ObjPassSummary, EveryOneBitChangeIsSeen) {
    const std::string text = sampleText();
    const ObjPassSummary original = summaryOf(text);
    for (std::size_t at = 0; at < text.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string changed = text;
            changed[at] = static_cast<char>(changed[at] ^ (1 << bit));
            EXPECT_NE(summaryOf(changed), original) << "byte " << at << " bit " << bit;
        }
    }
}

TEST(ObjPassSummary, EverySwapOfTwoDifferentWordsIsSeen) {
    const std::string text = sampleText();
    const ObjPassSummary original = summaryOf(text);
    constexpr std::size_t word = 8;
    for (std::size_t a = 0; a + word <= text.size(); a += word) {
        for (std::size_t b = a + word; b + word <= text.size(); b += word) {
            if (text.compare(a, word, text, b, word) == 0) {
                continue;
            }
            std::string swapped = text;
            swapped.replace(a, word, text, b, word);
            swapped.replace(b, word, text, a, word);
            EXPECT_NE(summaryOf(swapped), original) << "words at " << a << " and " << b;
        }
    }
}

// Changes of +d, -2d, +d to words at any equal spacing, and +1, -1 to the
// top byte of two words any multiple of 8 bytes apart: each keeps a plain
// or a place-weighted sum of the words of some lane layout unchanged.
TEST(ObjPassSummary, EditsThatKeepSumsAreSeen) {
    const std::string text = sampleText();
    const ObjPassSummary original = summaryOf(text);
    const auto add = [](std::string& bytes, std::size_t at, int delta) {
        bytes[at] = static_cast<char>(bytes[at] + delta);
    };
    for (std::size_t spacing = 8; 3 * spacing < text.size(); spacing += 8) {
        std::string edited = text;
        add(edited, 0, 1);
        add(edited, spacing, -2);
        add(edited, 2 * spacing, 1);
        EXPECT_NE(summaryOf(edited), original) << "+1, -2, +1 at spacing " << spacing;

        edited = text;
        add(edited, 7, 1);
        add(edited, 7 + spacing, -1);
        EXPECT_NE(summaryOf(edited), original) << "top bytes +1, -1 at spacing " << spacing;
    }
}

// The former summary mixed each 64-bit word into one of eight lanes as
// rotl(lane + word * W, 29) * L. Adding 2^35 / W to a word adds 2^35 to its
// lane, which the rotation turns into +1 in the low bits (unless those are
// all ones), so the lane gains L after the multiplication; subtracting L / W
// from the lane's next word, 64 bytes later, takes it back. The edit kept
// that summary of nearly every file, and needs no knowledge of the file.
std::uint64_t inverseModulo2To64(std::uint64_t odd) {
    std::uint64_t inverse = odd; // right in the lowest 3 bits
    for (int round = 0; round < 5; ++round) {
        inverse *= 2 - odd * inverse; // each round doubles the bits that are right
    }
    return inverse;
}

void addToWord(std::string& bytes, std::size_t at, std::uint64_t delta) {
    std::uint64_t word = 0;
    for (int b = 7; b >= 0; --b) {
        word = word << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(b)]);
    }
    word += delta;
    for (std::size_t b = 0; b < 8; ++b) {
        bytes[at + b] = static_cast<char>(word >> (8 * b) & 0xFF);
    }
}

// The edit at the word at `at` and the word 64 bytes after it.
std::string withFormerSummarysCancellingEdit(std::string bytes, std::size_t at) {
    constexpr std::uint64_t wordFactor = 0x9E3779B97F4A7C15ull;
    constexpr std::uint64_t laneFactor = 0xBF58476D1CE4E5B9ull;
    const std::uint64_t inverse = inverseModulo2To64(wordFactor);
    addToWord(bytes, at, (std::uint64_t{1} << 35) * inverse);
    addToWord(bytes, at + 64, std::uint64_t{0} - laneFactor * inverse);
    return bytes;
}

TEST(ObjPassSummary, TheFormerSummarysCancellingEditIsSeenInAnyFile) {
    ASSERT_EQ(inverseModulo2To64(0x9E3779B97F4A7C15ull) * 0x9E3779B97F4A7C15ull, 1u);
    std::mt19937_64 random(26);
    std::uniform_int_distribution<int> printable(' ', '~');
    for (int file = 0; file < 2000; ++file) {
        std::string text(64 * (4 + file % 16) + static_cast<std::size_t>(file % 64), ' ');
        for (char& c : text) {
            c = static_cast<char>(printable(random));
        }
        const std::size_t at = 8 * (random() % ((text.size() - 64) / 8));
        const std::string edited = withFormerSummarysCancellingEdit(text, at);
        ASSERT_NE(edited, text);
        EXPECT_NE(summaryOf(edited), summaryOf(text)) << "file " << file << ", word at " << at;
    }
}

TEST(ObjPassSummary, HashIsTheSameForTheSameBytesInOneRun) {
    const std::string text = sampleText();
    EXPECT_EQ(summaryOf(text).hash(), summaryInBlocks(text, 7).hash());
    EXPECT_NE(summaryOf(text).hash(), summaryOf(text + " ").hash());
    // Empty passes are equal too.
    EXPECT_EQ(ObjPassSummary(), ObjPassSummary());
    EXPECT_EQ(ObjPassSummary().length(), 0u);
}

} // namespace
