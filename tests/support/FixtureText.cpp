#include "tests/support/FixtureText.h"

#include <cstdint>

namespace plovin::test {

std::string padded(std::string text, std::size_t length, char fill) {
    text.resize(length, fill);
    return text;
}

namespace {

// The inverse of an odd number modulo 2^64, by Newton's iteration.
std::uint64_t inverseModulo2To64(std::uint64_t odd) {
    std::uint64_t inverse = odd; // right in the lowest 3 bits
    for (int round = 0; round < 5; ++round) {
        inverse *= 2 - odd * inverse; // each round doubles the bits that are right
    }
    return inverse;
}

void addToWord(std::string& bytes, std::size_t at, std::uint64_t delta) {
    std::uint64_t word = 0;
    for (std::size_t b = 8; b-- > 0;) {
        word = word << 8 | static_cast<unsigned char>(bytes.at(at + b));
    }
    word += delta;
    for (std::size_t b = 0; b < 8; ++b) {
        bytes.at(at + b) = static_cast<char>(word >> (8 * b) & 0xFF);
    }
}

} // namespace

std::string withFormerSummarysCancellingEdit(std::string bytes, std::size_t at) {
    constexpr std::uint64_t wordFactor = 0x9E3779B97F4A7C15ull;
    constexpr std::uint64_t laneFactor = 0xBF58476D1CE4E5B9ull;
    const std::uint64_t inverse = inverseModulo2To64(wordFactor);
    addToWord(bytes, at, (std::uint64_t{1} << 35) * inverse);
    addToWord(bytes, at + 64, std::uint64_t{0} - laneFactor * inverse);
    return bytes;
}

} // namespace plovin::test
