#pragma once

#include <cstddef>
#include <cstdint>

// A summary of the bytes one pass over a file took: how many, and a hash of
// them, updated block by block as they are read. Two passes over the same
// bytes give equal summaries, however the bytes were split into blocks.
// Every word is mixed into the state left by the words before it (a
// multiply, a rotation and a multiply), so the effect of a change depends
// on where it is and on everything before it: no edit at equal length that
// moves, swaps or offsets bytes by simple arithmetic keeps the summary, as
// it would a plain or weighted sum. Not a defence against an attacker who
// computes a collision; the file is the user's own. Costs two
// multiplications per 64-bit word and no system calls.
class ObjPassSummary {
public:
    void add(const char* bytes, std::size_t count);

    std::uint64_t length() const { return byteCount; }

    bool operator==(const ObjPassSummary& other) const;
    bool operator!=(const ObjPassSummary& other) const { return !(*this == other); }

private:
    // Eight lanes take every eighth 64-bit word, so that the
    // multiplications of neighbouring words overlap in the processor: with
    // fewer, each lane's chain of multiplications sets the pace.
    static constexpr std::size_t laneCount = 8;
    static constexpr std::size_t groupSize = laneCount * sizeof(std::uint64_t);

    void addGroups(const unsigned char* bytes, std::size_t groups);

    std::uint64_t byteCount = 0;
    // Distinct starting states (the first hexadecimal digits of pi), so
    // that equal words in different lanes leave different marks.
    std::uint64_t lanes[laneCount] = {
        0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull, 0x082EFA98EC4E6C89ull,
        0x452821E638D01377ull, 0xBE5466CF34E90C6Cull, 0xC0AC29B7C97C50DDull, 0x3F84D5B5B5470917ull};
    // The bytes of a group that the blocks so far did not complete.
    unsigned char pending[groupSize] = {};
    std::size_t pendingCount = 0;
};
