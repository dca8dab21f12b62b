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

void ObjPassSummary::addGroups(const unsigned char* bytes, std::size_t groups) {
    // Local copies, so that the compiler keeps the lanes in registers.
    std::uint64_t sum[laneCount];
    std::uint64_t weighted[laneCount];
    std::memcpy(sum, sums, sizeof sum);
    std::memcpy(weighted, weightedSums, sizeof weighted);
    for (std::size_t g = 0; g < groups; ++g, bytes += groupSize) {
        std::uint64_t words[laneCount];
        std::memcpy(words, bytes, groupSize);
        for (std::size_t lane = 0; lane < laneCount; ++lane) {
            sum[lane] += words[lane];
            weighted[lane] += sum[lane];
        }
    }
    std::memcpy(sums, sum, sizeof sum);
    std::memcpy(weightedSums, weighted, sizeof weighted);
}

bool ObjPassSummary::operator==(const ObjPassSummary& other) const {
    return byteCount == other.byteCount && std::memcmp(sums, other.sums, sizeof sums) == 0 &&
           std::memcmp(weightedSums, other.weightedSums, sizeof weightedSums) == 0 &&
           std::memcmp(pending, other.pending, pendingCount) == 0;
}
