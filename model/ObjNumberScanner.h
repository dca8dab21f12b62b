#pragma once

#include "model/ObjDigitWord.h"
#include "platform/LibraryFeatures.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if !PLOVIN_HAVE_FLOAT_FROM_CHARS
// A C++ library without std::from_chars for floating point.
#include <cerrno>
#include <cstdlib>
#else
#include <charconv>
#include <system_error>
#endif

// Reads one %d or %f conversion the way glibc's sscanf does in the C locale,
// for the plain forms that make up nearly every OBJ file: optional '-',
// decimal digits, optional fraction and exponent, separated by spaces, tabs,
// '\r' or '\n'. Anything it cannot vouch for (a '+', inf, nan, hex, an
// exponent without digits, too many digits for an int, a number that
// runs into another character, '\v', '\f', a NUL byte, a value out of range)
// is reported as Unsure, and the caller hands the whole piece to sscanf.
// The Result of a scan step, shared by both kinds of scanner.
enum class ObjScanResult {
    Matched, // the number or character was read: go on
    Stopped, // sscanf would stop here without storing: end of input or no number
    Unsure,  // leave this piece to sscanf
};

// NewlineEnded: the piece ends in '\n', which is then the only newline in it
// (a newline always ends a piece), so every scan stops at that character
// without comparing positions with the end. Other pieces (cut at the piece
// length, or the last of a file) are checked against their end.
template <bool NewlineEnded> class ObjNumberScanner {
public:
    using Result = ObjScanResult;

    ObjNumberScanner(const char* begin, const char* stop) : position(begin), end(stop) {}

    // Always inlined into the statement parser, which g++ stops doing once
    // the function grows; out of line, the scan's position goes through
    // memory at every call. Whatever the quick path does not take is read
    // out of line, so that the code around the quick path stays small.
    // Compilers that do not know the attributes ignore them.
    [[gnu::always_inline]] Result readFloat(float& value) {
        const Result space = skipSpace();
        if (space != Result::Matched) {
            return space;
        }
        if constexpr (NewlineEnded) {
            if (readShortDecimal(value)) {
                return Result::Matched;
            }
        }
        return readOutOfLine<&ObjNumberScanner::readFloatInFull>(value);
    }

    [[gnu::always_inline]] Result readInt(std::int32_t& value) {
        const Result space = skipSpace();
        if (space != Result::Matched) {
            return space;
        }
        if constexpr (NewlineEnded) {
            if (readShortInt(value)) {
                return Result::Matched;
            }
        }
        return readOutOfLine<&ObjNumberScanner::readIntInFull>(value);
    }

    // A literal character of the format: matches it or stops the scan.
    Result expect(char literal) {
        if (more() && *position == literal) {
            ++position;
            return Result::Matched;
        }
        return more() && *position == '\0' ? Result::Unsure : Result::Stopped;
    }

    // The quick path of a face corner's index: white space, 1 to 7 digits
    // and then Slashes slashes, from one word, in a newline-ended piece.
    // True when it read them, the same as a %d and the format's slashes;
    // false when the caller must read them one at a time (it may have
    // skipped the white space).
    template <int Slashes>
    [[gnu::always_inline]] bool readShortIndexThenSlashes(std::int32_t& value) {
        static_assert(Slashes >= 1 && Slashes <= 2, "one or two slashes");
        if constexpr (!NewlineEnded) {
            return false;
        } else {
            if (skipSpace() != Result::Matched) {
                return false;
            }
            const std::uint64_t values = ObjDigitWord::digitValues(ObjDigitWord::load(position));
            return ObjDigitWord::withLeadingDigits(values, [&](auto run) OBJ_DIGIT_RUN_INLINE {
                constexpr int length = decltype(run)::value;
                if constexpr (length == 0) {
                    return false;
                } else {
                    // The slashes in the word are checked in it, one after
                    // it (after seven digits) on its own: the piece goes
                    // on to its newline at least.
                    constexpr int inWord = std::min(Slashes, ObjDigitWord::size - length);
                    constexpr std::uint64_t slashMask = inWord == 1 ? 0xFF : 0xFFFF;
                    // A slash as digitValues has it.
                    constexpr std::uint64_t slashValue = '/' ^ '0';
                    constexpr std::uint64_t slashValues =
                        inWord == 1 ? slashValue : slashValue * 0x0101;
                    if (((values >> (8 * length)) & slashMask) != slashValues) {
                        return false;
                    }
                    if constexpr (inWord < Slashes) {
                        if (position[ObjDigitWord::size] != '/') {
                            return false;
                        }
                    }
                    value = static_cast<std::int32_t>(ObjDigitWord::runValue<length>(values));
                    position += length + Slashes;
                    return true;
                }
            });
        }
    }

private:
    // Calls read on a scanner of its own, out of line, and takes the
    // position it ends at: only the position goes to the call and back,
    // and this scanner stays in registers.
    template <auto read, typename Value> Result readOutOfLine(Value& value) {
        const Step step = stepOutOfLine<read>(position, end, value);
        position = step.position;
        return step.result;
    }

    struct Step {
        Result result;
        const char* position;
    };

    template <auto read, typename Value>
    [[gnu::noinline]] static Step stepOutOfLine(const char* from, const char* stop, Value& value) {
        ObjNumberScanner scanner(from, stop);
        const Result result = (scanner.*read)(value);
        return {result, scanner.position};
    }

    // A %f from its first character on, in any form: a sign, digits, a
    // point, more digits, an exponent.
    Result readFloatInFull(float& value) {
        const char* const start = position;
        const bool negative = *position == '-';
        position += negative;
        std::uint64_t mantissa = 0;
        int digits = readDigits(mantissa);
        int fractionDigits = 0;
        if (more() && *position == '.') {
            ++position;
            fractionDigits = readDigits(mantissa);
            digits += fractionDigits;
        }
        if (digits == 0) {
            return Result::Unsure;
        }
        int exponent = 0;
        if (more() && (*position == 'e' || *position == 'E')) {
            const Result read = readExponent(exponent);
            if (read != Result::Matched) {
                return read;
            }
        }
        if (more() && !isPlainSpace(*position)) {
            return Result::Unsure;
        }
        exponent -= fractionDigits;
        if (digits <= maxExactDigits && mantissa <= maxExactMantissa &&
            exponent >= -maxExactPower && exponent <= maxExactPower) {
            // Mantissa and power of ten are exact doubles, so one division
            // or multiplication gives the correctly rounded double. Rounding
            // that double to float gives the correctly rounded float unless
            // it lies exactly halfway between two floats (or is subnormal as
            // a float); those rare cases take the exact path below.
            const double exact = static_cast<double>(mantissa);
            if (exponent < 0) {
                // First a multiplication by the nearest double to 1/10^k,
                // much quicker than the division: within a few units in the
                // last place of the double, its float is the division's
                // unless it lies that close to a float halfway point.
                const double near = exact * inversePowersOfTen[-exponent];
                if (roundsToFloatFromNear(near)) {
                    const float rounded = static_cast<float>(near);
                    value = negative ? -rounded : rounded;
                    return Result::Matched;
                }
            }
            const double magnitude =
                exponent < 0 ? exact / powersOfTen[-exponent] : exact * powersOfTen[exponent];
            if (roundsToFloatExactly(magnitude)) {
                const float rounded = static_cast<float>(magnitude);
                value = negative ? -rounded : rounded;
                return Result::Matched;
            }
        }
        return convertLongFloat(start, value);
    }

    // A %d from its first character on: a sign, then digits.
    Result readIntInFull(std::int32_t& value) {
        const bool negative = *position == '-';
        position += negative;
        // Unsigned, so that a run of too many digits wraps harmlessly
        // before it is turned down.
        std::uint32_t magnitude = 0;
        const int digits = readDigits(magnitude);
        if (digits > maxIntDigits) {
            return Result::Unsure;
        }
        if (digits == 0) {
            // A lone '-', a '+' and a NUL are sscanf's business; any other
            // character simply ends the conversion without storing.
            const bool plainStop = !negative && *position != '+' && *position != '\0';
            return plainStop ? Result::Stopped : Result::Unsure;
        }
        const auto signedMagnitude = static_cast<std::int32_t>(magnitude);
        value = negative ? -signedMagnitude : signedMagnitude;
        return Result::Matched;
    }

    static constexpr int maxIntDigits = 9;                        // always fits an int32
    static constexpr int maxExactDigits = 19;                     // no uint64 overflow
    static constexpr std::uint64_t maxExactMantissa = 1ull << 53; // exact as a double
    static constexpr int maxExactPower = 22;                      // 10^22 is an exact double
    static constexpr double powersOfTen[maxExactPower + 1] = {
        1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // The nearest doubles to 1/10^k, as the compiler rounds the literals.
    static constexpr double inversePowersOfTen[maxExactPower + 1] = {
        1e-0,  1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,  1e-8,  1e-9,  1e-10, 1e-11,
        1e-12, 1e-13, 1e-14, 1e-15, 1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22};

    // The quick paths, for newline-ended pieces: the scanner may load a word
    // from anywhere up to the newline, and the bytes after the piece may be
    // read. The numbers nearly every file is made of, read with their digits
    // as whole words: how many digits there are picks a branch, and each
    // branch moves on by its own constant, so that where the next number
    // starts is foreseen like the branches of a loop over the bytes, and the
    // processor goes on to it while this word is still being checked. (Where
    // the length is worked out from the word, each number's load waits on
    // the one before, and that was slower than a byte at a time.) Whatever
    // these do not take, they leave to the general path, untouched.
    static constexpr int maxShortRun = ObjDigitWord::size - 1;

    // An optional '-' and 1 to maxShortRun digits: always a whole %d. The
    // sign picks a branch as well, so that where the digits start is a
    // constant in each.
    [[gnu::always_inline]] bool readShortInt(std::int32_t& value) {
        return *position == '-' ? readShortIntSigned<true>(value)
                                : readShortIntSigned<false>(value);
    }

    template <bool Negative> [[gnu::always_inline]] bool readShortIntSigned(std::int32_t& value) {
        const char* const digits = position + Negative;
        const std::uint64_t values = ObjDigitWord::digitValues(ObjDigitWord::load(digits));
        return ObjDigitWord::withLeadingDigits(values, [&](auto run) OBJ_DIGIT_RUN_INLINE {
            constexpr int length = decltype(run)::value;
            if constexpr (length == 0) {
                return false;
            } else {
                const auto magnitude =
                    static_cast<std::int32_t>(ObjDigitWord::runValue<length>(values));
                value = Negative ? -magnitude : magnitude;
                position = digits + length;
                return true;
            }
        });
    }

    // An optional '-', up to maxShortRun digits, and optionally '.' and up
    // to maxShortRun more, at least one digit in all, then a space, a tab,
    // '\r' or the newline: read as the general path reads it, when the
    // product by 1/10^k certainly gives its float.
    [[gnu::always_inline]] bool readShortDecimal(float& value) {
        return *position == '-' ? readShortDecimalSigned<true>(value)
                                : readShortDecimalSigned<false>(value);
    }

    template <bool Negative> [[gnu::always_inline]] bool readShortDecimalSigned(float& value) {
        const char* next = position + Negative;
        const std::uint64_t wholeValues = ObjDigitWord::digitValues(ObjDigitWord::load(next));
        std::uint64_t mantissa = 0;
        int wholeDigits = 0;
        const bool whole =
            ObjDigitWord::withLeadingDigits(wholeValues, [&](auto run) OBJ_DIGIT_RUN_INLINE {
                constexpr int length = decltype(run)::value;
                mantissa = ObjDigitWord::runValue<length>(wholeValues);
                wholeDigits = length;
                return true;
            });
        if (!whole) {
            return false;
        }
        next += wholeDigits;
        int fractionDigits = 0;
        if (*next == '.') {
            ++next;
            if (!readShortFraction(next, mantissa, fractionDigits)) {
                return false;
            }
            if (fractionDigits > maxShortRun &&
                (wholeDigits + fractionDigits > maxExactDigits || mantissa > maxExactMantissa)) {
                return false;
            }
        }
        if (wholeDigits + fractionDigits == 0 || !isPlainSpace(*next)) {
            return false;
        }
        // The mantissa is an exact double, and the product of the nearest
        // double to 1/10^k lies within a few units of the exact quotient.
        const double near = static_cast<double>(mantissa) * inversePowersOfTen[fractionDigits];
        if (!roundsToFloatFromNear(near)) {
            return false;
        }
        const float rounded = static_cast<float>(near);
        value = Negative ? -rounded : rounded;
        position = next;
        return true;
    }

    // Appends the digits of a fraction from `next` to mantissa and moves
    // past them: up to maxShortRun from one word, or a whole word of eight
    // and up to maxShortRun more from the next, as exporters write nine or
    // twelve decimals. False for a longer run.
    [[gnu::always_inline]] static bool readShortFraction(const char*& next, std::uint64_t& mantissa,
                                                         int& digits) {
        const auto take = [&](std::uint64_t values) OBJ_DIGIT_RUN_INLINE {
            return ObjDigitWord::withLeadingDigits(values, [&](auto run) OBJ_DIGIT_RUN_INLINE {
                constexpr int length = decltype(run)::value;
                mantissa = mantissa * ObjDigitWord::runScale<length>() +
                           ObjDigitWord::runValue<length>(values);
                digits += length;
                next += length;
                return true;
            });
        };
        const std::uint64_t values = ObjDigitWord::digitValues(ObjDigitWord::load(next));
        if (take(values)) {
            return true;
        }
        mantissa = mantissa * ObjDigitWord::runScale<ObjDigitWord::size>() +
                   ObjDigitWord::runValue<ObjDigitWord::size>(values);
        digits += ObjDigitWord::size;
        next += ObjDigitWord::size;
        return take(ObjDigitWord::digitValues(ObjDigitWord::load(next)));
    }

    // Reads a run of decimal digits into value (value * 10 + digit for each,
    // wrapping like any unsigned sum) and returns how many there were.
    template <typename Unsigned> int readDigits(Unsigned& value) {
        if constexpr (NewlineEnded) {
            return readDigitWords(value);
        } else {
            return readDigitBytes(value);
        }
    }

    // A word at a time: whole words of eight digits, then the run's last
    // digits by their count's branch.
    template <typename Unsigned> int readDigitWords(Unsigned& value) {
        const char* const start = position;
        for (;;) {
            const std::uint64_t values = ObjDigitWord::digitValues(ObjDigitWord::load(position));
            const bool ended =
                ObjDigitWord::withLeadingDigits(values, [&](auto run) OBJ_DIGIT_RUN_INLINE {
                    constexpr int length = decltype(run)::value;
                    value = static_cast<Unsigned>(value * ObjDigitWord::runScale<length>() +
                                                  ObjDigitWord::runValue<length>(values));
                    position += length;
                    return true;
                });
            if (ended) {
                return static_cast<int>(position - start);
            }
            value = static_cast<Unsigned>(value * ObjDigitWord::runScale<ObjDigitWord::size>() +
                                          ObjDigitWord::runValue<ObjDigitWord::size>(values));
            position += ObjDigitWord::size;
        }
    }

    // A byte at a time, checking the piece's end.
    template <typename Unsigned> int readDigitBytes(Unsigned& value) {
        const char* const start = position;
        while (more()) {
            const unsigned digit = digitValue(*position);
            if (!isDigitValue(digit)) {
                break;
            }
            value = static_cast<Unsigned>(value * 10 + digit);
            ++position;
        }
        return static_cast<int>(position - start);
    }

    // One subtraction both gives a digit's value and tells a digit: any
    // other character wraps around to a value above 9.
    static unsigned digitValue(char c) {
        return static_cast<unsigned char>(c) - static_cast<unsigned>('0');
    }
    static bool isDigitValue(unsigned value) { return value <= 9; }
    static bool isDigit(char c) { return isDigitValue(digitValue(c)); }
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
    static bool isPlainSpace(char c) { return isBlank(c) || c == '\n'; }

    // False once the piece is used up; a newline-ended piece never gets
    // there, since every scan stops at its newline.
    bool more() const { return NewlineEnded || position != end; }

    // Skips the white space a conversion skips. Matched means a character
    // follows; Stopped means the input ended: a newline can only be the
    // piece's last character, so nothing follows it either.
    Result skipSpace() {
        while (more() && isBlank(*position)) {
            ++position;
        }
        if (!more() || *position == '\n') {
            return Result::Stopped;
        }
        return *position == '\v' || *position == '\f' ? Result::Unsure : Result::Matched;
    }

    // True when rounding this double to float cannot differ from rounding
    // the decimal it came from: the double is not a float halfway point and
    // not in the float's subnormal range.
    static bool roundsToFloatExactly(double magnitude) {
        std::uint64_t bits;
        std::memcpy(&bits, &magnitude, sizeof bits);
        const std::uint64_t belowFloat = bits & lowBitsMask;
        const bool halfway = belowFloat == halfwayBits;
        const bool subnormal = magnitude < smallestNormalFloat && magnitude != 0.0;
        return !halfway && !subnormal;
    }

    // True when a double within two units in its last place of the exact
    // value (the product of two correctly rounded factors, each off by at
    // most half a unit) rounds to the same float as that value: it lies more
    // than nearMargin units from the halfway point between the two floats
    // around it (the other halfway points are 2^29 units away), and well
    // above the float's subnormal range (or is zero).
    static bool roundsToFloatFromNear(double near) {
        std::uint64_t bits;
        std::memcpy(&bits, &near, sizeof bits);
        // Below the window around the halfway point the difference wraps
        // round to a large number, so one comparison tells both sides.
        const std::uint64_t pastWindowStart = (bits & lowBitsMask) - (halfwayBits - nearMargin);
        // The same for zero, whose bits wrap round to the largest number.
        const bool zeroOrNormal = bits - 1 >= nearSmallestBits - 1;
        return (pastWindowStart > 2 * nearMargin) & zeroOrNormal;
    }

    // Twice the largest error of the product, and more.
    static constexpr std::uint64_t nearMargin = 16;
    // The bits of 2^-125, twice the smallest normal float.
    static constexpr std::uint64_t nearSmallestBits = std::uint64_t{1023 - 125} << 52;

    // A double keeps 29 more mantissa bits than a float.
    static constexpr std::uint64_t lowBitsMask = (1ull << 29) - 1;
    static constexpr std::uint64_t halfwayBits = 1ull << 28;
    static constexpr double smallestNormalFloat = 1.17549435082228750797e-38;

    // Large enough to push any float to zero or infinity; a larger
    // exponent is read as this, so that it cannot overflow.
    static constexpr int exponentCap = 100000;

    // Defined here, like the rest, so that the scanner stays in registers.
    Result readExponent(int& exponent) {
        ++position; // the 'e'
        bool negative = false;
        if (more() && (*position == '+' || *position == '-')) {
            negative = *position == '-';
            ++position;
        }
        if (!more() || !isDigit(*position)) {
            // glibc's scanf takes the 'e' (and sign) into the number even
            // without digits after it; leave that to sscanf itself.
            return Result::Unsure;
        }
        std::uint64_t digits = 0;
        const int count = readDigits(digits);
        // Beyond the cap the value only decides that the exact path
        // converts the number, from its text.
        const int magnitude =
            count <= maxExactDigits && digits < static_cast<std::uint64_t>(exponentCap)
                ? static_cast<int>(digits)
                : exponentCap;
        exponent = negative ? -magnitude : magnitude;
        return Result::Matched;
    }

    // Numbers beyond the exact fast path: from_chars rounds plain decimal
    // forms exactly as strtof does. Out-of-range values, where strtof and
    // from_chars part ways, go to sscanf.
    Result convertLongFloat(const char* start, float& value) const {
#if !PLOVIN_HAVE_FLOAT_FROM_CHARS
        return convertLongFloatWithStrtof(start, value);
#else
        float converted = 0.0f;
        const std::from_chars_result result = std::from_chars(start, position, converted);
        if (result.ec != std::errc() || result.ptr != position) {
            return Result::Unsure;
        }
        value = converted;
        return Result::Matched;
#endif
    }

#if !PLOVIN_HAVE_FLOAT_FROM_CHARS
    // Longest number converted here; a longer one goes to sscanf.
    static constexpr std::size_t maxLongFloatLength = 127;

    // The same conversion through the C library's strtof, on a NUL-ended
    // copy of the number (the piece itself runs on). The C library's sscanf
    // reads %f through the same routine as strtof, in the same locale, so
    // the value is the one sscanf would store. A number strtof does not take
    // whole, or one out of range (errno ERANGE: overflow, underflow or a
    // subnormal result), goes to sscanf.
    Result convertLongFloatWithStrtof(const char* start, float& value) const {
        const auto length = static_cast<std::size_t>(position - start);
        if (length > maxLongFloatLength) {
            return Result::Unsure;
        }
        char number[maxLongFloatLength + 1];
        std::memcpy(number, start, length);
        number[length] = '\0';
        char* numberEnd = nullptr;
        const int savedErrno = errno;
        errno = 0;
        const float converted = std::strtof(number, &numberEnd);
        const bool outOfRange = errno == ERANGE;
        errno = savedErrno;
        if (outOfRange || numberEnd != number + length) {
            return Result::Unsure;
        }
        value = converted;
        return Result::Matched;
    }
#endif

    const char* position;
    const char* end;
};
