#pragma once

#include "platform/LibraryFeatures.h"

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

    Result readFloat(float& value) {
        const Result space = skipSpace();
        if (space != Result::Matched) {
            return space;
        }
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

    Result readInt(std::int32_t& value) {
        const Result space = skipSpace();
        if (space != Result::Matched) {
            return space;
        }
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

    // A literal character of the format: matches it or stops the scan.
    Result expect(char literal) {
        if (more() && *position == literal) {
            ++position;
            return Result::Matched;
        }
        return more() && *position == '\0' ? Result::Unsure : Result::Stopped;
    }

private:
    static constexpr int maxIntDigits = 9;                        // always fits an int32
    static constexpr int maxExactDigits = 19;                     // no uint64 overflow
    static constexpr std::uint64_t maxExactMantissa = 1ull << 53; // exact as a double
    static constexpr int maxExactPower = 22;                      // 10^22 is an exact double
    static constexpr double powersOfTen[maxExactPower + 1] = {
        1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

    // Reads a run of decimal digits into value (value * 10 + digit for each,
    // wrapping like any unsigned sum) and returns how many there were.
    template <typename Unsigned> int readDigits(Unsigned& value) {
        const char* const start = position;
        while (more()) {
            const unsigned digit = digitValue(*position);
            if (!isDigitValue(digit)) {
                break;
            }
            value = value * 10 + digit;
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

    // A double keeps 29 more mantissa bits than a float.
    static constexpr std::uint64_t lowBitsMask = (1ull << 29) - 1;
    static constexpr std::uint64_t halfwayBits = 1ull << 28;
    static constexpr double smallestNormalFloat = 1.17549435082228750797e-38;

    // Large enough to push any float to zero or infinity; reading stops
    // growing the exponent there so that it cannot overflow.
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
        int magnitude = 0;
        while (more() && isDigit(*position)) {
            if (magnitude < exponentCap) {
                magnitude = magnitude * 10 + static_cast<int>(digitValue(*position));
            }
            ++position;
        }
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
