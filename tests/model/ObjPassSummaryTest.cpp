// The pass summary: equal for the same bytes however they arrive in blocks,
// different for any change of one byte, any swap of two words, any edit
// that keeps a sum of the bytes or of the words, and the edit that kept the
// former, unkeyed summary of every file. That its key changes from run to
// run is checked across two runs (pass_summary_keys_test.cmake).

#include "tests/support/FixtureText.h"

#include "model/ObjPassSummary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>

namespace {

using plovin::test::withFormerSummarysCancellingEdit;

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

TEST(ObjPassSummary, TheFormerSummarysCancellingEditIsSeenInAnyFile) {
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
