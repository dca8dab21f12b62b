#pragma once

#include <cstddef>
#include <cstdint>

// A summary of the bytes one pass over a file took: how many, and a keyed
// hash of them (xxHash's XXH3, 64 bits), updated block by block as they are
// read. Two passes over the same bytes in one run give equal summaries,
// however the bytes were split into blocks.
//
// The key is 192 random bytes drawn once per run from the system's random
// source (randomKeyBytes in SystemRandom.h) and never leaves the process, so
// the summary of a file differs from run to run, and what an edit does to
// it cannot be worked out without reading the running process's memory.
// What that buys, and no more: an edit made without the key keeps the
// summary only by chance, over the key. XXH3 is a fast hash, not a
// cryptographic MAC: for most edits the chance is about 2^-64, but crafted
// pairs of short inputs (17 to 240 bytes) are known that collide far more
// often, about once in 2^27 keys. So the summary catches accidents, and
// makes an edit prepared in advance a long-odds gamble; it is no defence
// against someone who can read the process or try many times. Where the
// system has no random source, the key is only as unpredictable as the
// fallback's inputs. The reader compares the statement counts of the two
// passes as well. Two summaries cost a few per cent of a load
// (bench/load_obj floor-summary), and no system calls after the key is
// drawn.
class ObjPassSummary {
public:
    ObjPassSummary();

    void add(const char* bytes, std::size_t count);

    std::uint64_t length() const { return byteCount; }

    // The keyed hash of the bytes so far: equal for equal bytes within a
    // run, different (but for chance) from one run to the next.
    std::uint64_t hash() const;

    bool operator==(const ObjPassSummary& other) const;
    bool operator!=(const ObjPassSummary& other) const { return !(*this == other); }

private:
    std::uint64_t byteCount = 0;
    // xxHash's streaming state (XXH3_state_t), held here as bytes so that
    // only ObjPassSummary.cpp needs xxHash's header; it checks that the
    // state fits. The state refers to the run's key, which outlives it, so
    // a byte-wise copy is a valid state.
    static constexpr std::size_t hashStateSize = 576;
    static constexpr std::size_t hashStateAlignment = 64;
    alignas(hashStateAlignment) unsigned char hashState[hashStateSize];
};
