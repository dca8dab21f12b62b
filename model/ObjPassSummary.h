#pragma once

#include <cstddef>
#include <cstdint>

// A summary of the bytes one pass over a file took: how many, and a
// checksum of them, updated block by block as they are read. Two passes
// over the same bytes give equal summaries, however the bytes were split
// into blocks; a file that changed in between gives different ones but for
// a change made to cancel out. Costs a few additions per 32 bytes and no
// system calls.
class ObjPassSummary {
public:
    void add(const char* bytes, std::size_t count);

    std::uint64_t length() const { return byteCount; }

    bool operator==(const ObjPassSummary& other) const;
    bool operator!=(const ObjPassSummary& other) const { return !(*this == other); }

private:
    // Four independent Fletcher sums over 64-bit words: each lane adds its
    // words, and the running sum of those sums weighs each word by its
    // place, so that moved bytes change the summary too.
    static constexpr std::size_t laneCount = 4;
    static constexpr std::size_t groupSize = laneCount * sizeof(std::uint64_t);

    void addGroups(const unsigned char* bytes, std::size_t groups);

    std::uint64_t byteCount = 0;
    std::uint64_t sums[laneCount] = {};
    std::uint64_t weightedSums[laneCount] = {};
    // The bytes of a group that the blocks so far did not complete.
    unsigned char pending[groupSize] = {};
    std::size_t pendingCount = 0;
};
