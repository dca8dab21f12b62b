#include "model/ObjPassSummary.h"

#include <algorithm>
#include <cstring>

void ObjPassSummary::add(const char* bytes, std::size_t count) {
    const auto* next = reinterpret_cast<const unsigned char*>(bytes);
    byteCount += count;
    if (pendingCount > 0) {
        const std::size_t taken = std::min(groupSize - pendingCount, count);
        std::memcpy(pending + pendingCount, next, taken);
        pendingCount += taken;
        next += taken;
        count -= taken;
        if (pendingCount < groupSize) {
            return;
        }
        addGroups(pending, 1);
        pendingCount = 0;
    }
    const std::size_t groups = count / groupSize;
    addGroups(next, groups);
    next += groups * groupSize;
    pendingCount = count - groups * groupSize;
    std::memcpy(pending, next, pendingCount);
}

namespace {

// Odd 64-bit constants with their bits spread evenly (the first is 2^64
// over the golden ratio), so that each multiplication carries every bit of
// its input into the high bits, and the rotation carries the high bits
// back down into the low ones that the next multiplication spreads again.
constexpr std::uint64_t wordFactor = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t laneFactor = 0xBF58476D1CE4E5B9ull;
constexpr int laneRotation = 29;

std::uint64_t rotateLeft(std::uint64_t value, int bits) {
    return (value << bits) | (value >> (64 - bits));
}

// One word into one lane: a bijection of the lane for any word and of the
// word for any lane, so that two different words never leave one state
// alike, and what a later word must be to undo a change depends on the
// whole state before it.
std::uint64_t mixWord(std::uint64_t lane, std::uint64_t word) {
    return rotateLeft(lane + word * wordFactor, laneRotation) * laneFactor;
}

} // namespace

void ObjPassSummary::addGroups(const unsigned char* bytes, std::size_t groups) {
    // Local copies, so that the compiler keeps the lanes in registers.
    std::uint64_t lane[laneCount];
    std::memcpy(lane, lanes, sizeof lane);
    for (std::size_t g = 0; g < groups; ++g, bytes += groupSize) {
        for (std::size_t i = 0; i < laneCount; ++i) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i * sizeof word, sizeof word);
            lane[i] = mixWord(lane[i], word);
        }
    }
    std::memcpy(lanes, lane, sizeof lane);
}

bool ObjPassSummary::operator==(const ObjPassSummary& other) const {
    return byteCount == other.byteCount && std::memcmp(lanes, other.lanes, sizeof lanes) == 0 &&
           std::memcmp(pending, other.pending, pendingCount) == 0;
}
