#pragma once

#include <cstdint>
#include <cstring>

// Decimal digits eight at a time, as one 64-bit word whose lowest byte is
// the first character on any machine: how many of its bytes from the first
// are digits, and their value, with no loop over the bytes. The number
// scanner reads its digit runs this way.
class ObjDigitWord {
public:
    static constexpr int size = 8;
    // 10^size: the scale of a whole word of digits.
    static constexpr std::uint32_t wholeScale = 100000000;

    // The eight bytes from `bytes`, the first in the lowest byte.
    static std::uint64_t load(const char* bytes) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        std::uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        return word;
#else
        std::uint64_t word = 0;
        for (int i = 0; i < size; ++i) {
            word |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
        }
        return word;
#endif
    }

    // How many of the word's bytes, from its first, are digits (0 to 8). A
    // byte is a digit when its high half is 3 and stays 3 after adding 6.
    // The addition can carry into the next byte only out of a byte of 0xFA
    // or more, which the first test has already marked, so every byte
    // before the first marked one is judged right.
    static constexpr int leadingDigits(std::uint64_t word) {
        const std::uint64_t marked = nonDigits(word);
        return marked == 0 ? size : lowestMarkedByte(marked);
    }

    static constexpr bool allDigits(std::uint64_t word) {
        return nonDigits(word) == 0;
    }

    // The value of a word of eight digits.
    static constexpr std::uint32_t value(std::uint64_t word) {
        return eightDigitsValue(word);
    }

    // The value of the first `run` bytes of the word, 1 to 7 digits.
    static constexpr std::uint32_t runValue(std::uint64_t word, int run) {
        // Moved to the word's end behind zero digits, they read as the run.
        const int shift = 8 * (size - run);
        return eightDigitsValue((word << shift) | (zeroDigits >> (8 * run)));
    }

    // 10^run, the scale of a run of 0 to 7 digits.
    static constexpr std::uint32_t runScale(int run) {
        return runScales[run];
    }

    // The index of the lowest byte of a non-zero word that has a bit set.
    static constexpr int lowestMarkedByte(std::uint64_t marked) {
#if defined(__GNUC__)
        return __builtin_ctzll(marked) / 8;
#else
        return lowestMarkedBytePortable(marked);
#endif
    }

    // The same without the compiler's bit count: the word below the lowest
    // set bit has the top bit of every whole byte under it set, and one
    // multiplication adds those up.
    static constexpr int lowestMarkedBytePortable(std::uint64_t marked) {
        const std::uint64_t below = (marked & (~marked + 1)) - 1;
        return static_cast<int>((((below >> 7) & eachByte) * eachByte) >> 56);
    }

private:
    // Bits set in every byte that is not a digit, and maybe in later ones.
    static constexpr std::uint64_t nonDigits(std::uint64_t word) {
        return ((word & highHalves) ^ zeroDigits) |
               (((word + eachByte * 6) & highHalves) ^ zeroDigits);
    }

    static constexpr std::uint64_t eachByte = 0x0101010101010101ull;
    static constexpr std::uint64_t zeroDigits = eachByte * '0';
    static constexpr std::uint64_t highHalves = eachByte * 0xF0;
    static constexpr std::uint32_t runScales[size] = {1,     10,     100,     1000,
                                                      10000, 100000, 1000000, 10000000};

    // Eight digits, the first the most significant, in three
    // multiplications: neighbouring digits into pairs (10a + b) in every
    // other byte, then the four pairs into the whole by two multiplications
    // that each gather two pairs, at their scales, in their upper halves.
    static constexpr std::uint32_t eightDigitsValue(std::uint64_t word) {
        const std::uint64_t pairLanes = 0x000000FF000000FFull;
        const std::uint64_t firstAndThirdScales = 100 + (1000000ull << 32);
        const std::uint64_t secondAndFourthScales = 1 + (10000ull << 32);
        const std::uint64_t digits = word - zeroDigits;
        const std::uint64_t pairs = digits * 10 + (digits >> 8);
        return static_cast<std::uint32_t>(((pairs & pairLanes) * firstAndThirdScales +
                                           ((pairs >> 16) & pairLanes) * secondAndFourthScales) >>
                                          32);
    }
};

// The portable count agrees with the compiler's at every byte.
static_assert(ObjDigitWord::lowestMarkedBytePortable(0x01) == 0 &&
                  ObjDigitWord::lowestMarkedBytePortable(0x80) == 0 &&
                  ObjDigitWord::lowestMarkedBytePortable(0x0100) == 1 &&
                  ObjDigitWord::lowestMarkedBytePortable(0x3000000000000000ull) == 7 &&
                  ObjDigitWord::lowestMarkedBytePortable(0x8000000000000000ull) == 7 &&
                  ObjDigitWord::lowestMarkedBytePortable(0x0000F00000001000ull) == 1,
              "lowest marked byte");

// "12345678" and "123x5678" as words, read on any machine.
static_assert(ObjDigitWord::leadingDigits(0x3837363534333231ull) == 8 &&
                  ObjDigitWord::value(0x3837363534333231ull) == 12345678 &&
                  ObjDigitWord::leadingDigits(0x3837363578333231ull) == 3 &&
                  ObjDigitWord::runValue(0x3837363578333231ull, 3) == 123,
              "digit words");
