#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

// The functions handed to ObjDigitWord::withLeadingDigits are inlined into
// its branches, however large the function around them grows; they are the
// quick paths of the number scanner. Compilers without the attribute take
// them as they are.
#if defined(__GNUC__)
#define OBJ_DIGIT_RUN_INLINE __attribute__((always_inline))
#else
#define OBJ_DIGIT_RUN_INLINE
#endif

// Decimal digits eight at a time, as one 64-bit word whose lowest byte is
// the first character on any machine: how many of its bytes from the first
// are digits, and the value of a run of them, with no loop over the bytes.
class ObjDigitWord {
public:
    static constexpr int size = 8;

    // The eight bytes from `bytes`, the first in the lowest byte: one load
    // where the machine's order is that one, byte by byte elsewhere.
    static std::uint64_t load(const char* bytes) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        std::uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        return word;
#else
        return loadBytewise(bytes);
#endif
    }

    static std::uint64_t loadBytewise(const char* bytes) {
        std::uint64_t word = 0;
        for (int i = 0; i < size; ++i) {
            word |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
        }
        return word;
    }

    // The word with every digit turned into its value (0 to 9); any other
    // byte turns into something else.
    static constexpr std::uint64_t digitValues(std::uint64_t word) {
        return word ^ zeroDigits;
    }

    // How many of the bytes, from the first, are digits (0 to 8), given the
    // word's digitValues.
    static constexpr int leadingDigits(std::uint64_t values) {
        const std::uint64_t flags = nonDigitFlags(values);
        return flags == 0 ? size : lowestFlaggedByte(flags);
    }

    // A count of digits known when the code is compiled.
    template <int Run> using RunLength = std::integral_constant<int, Run>;

    // Calls take(RunLength<n>()), n the number of leading digits (0 to
    // 7), and returns what it returns; false for a whole word of digits.
    // Each count is a branch of its own, in which the count is a constant:
    // whatever follows from it (where the number ends, its scale) is
    // foreseen with the branch, and waits on no arithmetic on the word.
    template <typename Take>
    [[gnu::always_inline]] static bool withLeadingDigits(std::uint64_t values, Take&& take) {
        switch (leadingDigits(values)) {
        case 0:
            return take(RunLength<0>());
        case 1:
            return take(RunLength<1>());
        case 2:
            return take(RunLength<2>());
        case 3:
            return take(RunLength<3>());
        case 4:
            return take(RunLength<4>());
        case 5:
            return take(RunLength<5>());
        case 6:
            return take(RunLength<6>());
        case 7:
            return take(RunLength<7>());
        default:
            return false;
        }
    }

    // The value of the first Run (0 to 8) digits, given the word's
    // digitValues: moved to the word's top end behind zeros, they read as
    // the run. Up to four digits in 32 bits, which takes fewer steps.
    template <int Run>
    [[gnu::always_inline]] static constexpr std::uint32_t runValue(std::uint64_t values) {
        static_assert(Run >= 0 && Run <= size, "a run fits in one word");
        if constexpr (Run == 0) {
            return 0;
        } else if constexpr (Run == 1) {
            return static_cast<std::uint32_t>(values & 0xFF);
        } else if constexpr (Run <= 4) {
            return fourDigitsValue(static_cast<std::uint32_t>(values) << (8 * (4 - Run)));
        } else {
            return eightDigitsValue(values << (8 * (size - Run)));
        }
    }

    // 10^Run, the scale of a run of Run digits.
    template <int Run> static constexpr std::uint32_t runScale() {
        std::uint32_t scale = 1;
        for (int i = 0; i < Run; ++i) {
            scale *= 10;
        }
        return scale;
    }

    // The top bit of every byte of digitValues that is no digit, and maybe
    // of bytes after the first such one, but of none before it. A value of
    // 10 to 127 gets the top bit when 0x76 is added, and one of 128 or more
    // has it already; only those can carry into the next byte.
    static constexpr std::uint64_t nonDigitFlags(std::uint64_t values) {
        return ((values + eachByte * 0x76) | values) & eachByte * 0x80;
    }

    // The index of the lowest byte of a non-zero word that has a bit set.
    static constexpr int lowestFlaggedByte(std::uint64_t flags) {
#if defined(__GNUC__)
        return __builtin_ctzll(flags) / 8;
#else
        return lowestFlaggedBytePortable(flags);
#endif
    }

    // The same without the compiler's bit count: the word below the lowest
    // set bit has the top bit of every whole byte under it set, and one
    // multiplication adds those up.
    static constexpr int lowestFlaggedBytePortable(std::uint64_t flags) {
        const std::uint64_t below = (flags & (0 - flags)) - 1;
        return static_cast<int>((((below >> 7) & eachByte) * eachByte) >> 56);
    }

private:
    static constexpr std::uint64_t eachByte = 0x0101010101010101ull;
    static constexpr std::uint64_t zeroDigits = eachByte * '0';

    // Eight digit values, the first the most significant, in three
    // multiplications: neighbouring digits into pairs (10a + b) in every
    // other byte, then the four pairs into the whole by two multiplications
    // that each gather two pairs, at their scales, in their upper halves.
    [[gnu::always_inline]] static constexpr std::uint32_t eightDigitsValue(std::uint64_t values) {
        const std::uint64_t pairLanes = 0x000000FF000000FFull;
        const std::uint64_t firstAndThirdScales = 100 + (1000000ull << 32);
        const std::uint64_t secondAndFourthScales = 1 + (10000ull << 32);
        const std::uint64_t pairs = values * 10 + (values >> 8);
        return static_cast<std::uint32_t>(((pairs & pairLanes) * firstAndThirdScales +
                                           ((pairs >> 16) & pairLanes) * secondAndFourthScales) >>
                                          32);
    }

    // Four digit values the same way: two pairs, then the first pair at
    // scale 100 and the second at 1 gathered in the upper half.
    [[gnu::always_inline]] static constexpr std::uint32_t fourDigitsValue(std::uint32_t values) {
        const std::uint32_t pairs = values * 10 + (values >> 8);
        return ((pairs & 0x00FF00FFu) * (1 + (100u << 16))) >> 16;
    }
};

// The portable count agrees with the compiler's at every byte.
static_assert(ObjDigitWord::lowestFlaggedBytePortable(0x80) == 0 &&
                  ObjDigitWord::lowestFlaggedBytePortable(0x8000) == 1 &&
                  ObjDigitWord::lowestFlaggedBytePortable(0x8080800000000000ull) == 5 &&
                  ObjDigitWord::lowestFlaggedBytePortable(0x8000000000000000ull) == 7,
              "lowest flagged byte");
