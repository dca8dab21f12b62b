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
// has, sixteen bytes are compared at once; elsewhere eight, as a 64-bit
// word, or one at a time where the machine's byte order is not known.
class ObjNewlineMask {
public:
    static constexpr int span = 64;

    // Reads the span bytes from `bytes`.
    static std::uint64_t of(const char* bytes) {
#if defined(__SSE2__)
        return ofSse2(bytes);
#elif defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        return ofWords(bytes);
#else
        return ofBytes(bytes);
#endif
    }

#if defined(__SSE2__)
    static std::uint64_t ofSse2(const char* bytes) {
        const __m128i newlines = _mm_set1_epi8('\n');
        std::uint64_t mask = 0;
        for (int part = 0; part < span / 16; ++part) {
            const __m128i chunk =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
            const auto bits =
                static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, newlines)));
            mask |= static_cast<std::uint64_t>(bits) << (16 * part);
        }
        return mask;
    }
#endif

    // Eight bytes at a time as 64-bit words whose lowest byte is the
    // first: for machines of that byte order.
    static std::uint64_t ofWords(const char* bytes) {
        std::uint64_t mask = 0;
        for (int part = 0; part < span / 8; ++part) {
            std::uint64_t word;
            std::memcpy(&word, bytes + 8 * part, sizeof word);
            // A byte is zero after the exclusive or exactly when it was
            // '\n'. Adding 0x7F to its low seven bits sets its top bit
            // unless all are clear, and never carries into the next byte.
            const std::uint64_t differs = word ^ (eachByte * '\n');
            const std::uint64_t nonzero = ((differs & eachByte * 0x7F) + eachByte * 0x7F) | differs;
            const std::uint64_t newlineTops = ~nonzero & eachByte * 0x80;
            // Gathers the eight top bits into the top byte, the first
            // byte's lowest.
            const std::uint64_t bits = ((newlineTops >> 7) * gatherBytes) >> 56;
            mask |= bits << (8 * part);
        }
        return mask;
    }

    // A byte at a time, on any machine.
    static std::uint64_t ofBytes(const char* bytes) {
        std::uint64_t mask = 0;
        for (int i = 0; i < span; ++i) {
            mask |= static_cast<std::uint64_t>(bytes[i] == '\n') << i;
        }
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

private:
    static constexpr std::uint64_t eachByte = 0x0101010101010101ull;
    // Bit 0 of byte k lands on bit 56 + k of the product.
    static constexpr std::uint64_t gatherBytes = 0x0102040810204080ull;
};
