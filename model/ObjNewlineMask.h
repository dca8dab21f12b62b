#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Where the newlines are among 64 bytes, as the bits of one word: bit i is
// set when byte i is '\n'. The piece scanner takes the newlines of a block
// from these words one after another, so that finding each line's end
// waits on nothing but the bits already found (a search from each line's
// start waits on the one before). With SSE2, which every x86-64 processor
// has, sixteen bytes are compared at once; elsewhere eight, in a 64-bit
// word.
class ObjNewlineMask {
public:
    static constexpr int span = 64;

    // Reads the span bytes from `bytes`.
    static std::uint64_t of(const char* bytes) {
        std::uint64_t mask = 0;
#if defined(__SSE2__)
        const __m128i newlines = _mm_set1_epi8('\n');
        for (int part = 0; part < span / 16; ++part) {
            const __m128i chunk =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
            const auto bits =
                static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, newlines)));
            mask |= static_cast<std::uint64_t>(bits) << (16 * part);
        }
#else
        for (int part = 0; part < span / 8; ++part) {
            mask |= static_cast<std::uint64_t>(ofEight(bytes + 8 * part)) << (8 * part);
        }
#endif
        return mask;
    }

    // The index of the lowest set bit of a non-zero word.
    static int lowestBit(std::uint64_t mask) {
#if defined(__GNUC__)
        return __builtin_ctzll(mask);
#else
        int index = 0;
        while ((mask & 1) == 0) {
            mask >>= 1;
            ++index;
        }
        return index;
#endif
    }

    // The bits of eight bytes, the first in the lowest bit, on any machine.
    static constexpr unsigned ofEightPortable(const unsigned char* bytes) {
        unsigned bits = 0;
        for (int i = 0; i < 8; ++i) {
            bits |= (bytes[i] == '\n' ? 1u : 0u) << i;
        }
        return bits;
    }

private:
    static constexpr std::uint64_t eachByte = 0x0101010101010101ull;

    // Eight bytes at a time as one word, where the machine's order is the
    // first byte lowest; byte by byte elsewhere.
    static unsigned ofEight(const char* bytes) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        std::uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        // A byte is zero after the exclusive or exactly when it was '\n'.
        // Adding 0x7F to its low seven bits sets its top bit unless all
        // are clear, and never carries into the next byte.
        const std::uint64_t differs = word ^ (eachByte * '\n');
        const std::uint64_t nonzero = ((differs & eachByte * 0x7F) + eachByte * 0x7F) | differs;
        const std::uint64_t newlineTops = ~nonzero & eachByte * 0x80;
        // Gathers the top bits of the eight bytes into the top byte.
        return static_cast<unsigned>(((newlineTops >> 7) * 0x0102040810204080ull) >> 56);
#else
        return ofEightPortable(reinterpret_cast<const unsigned char*>(bytes));
#endif
    }
};
