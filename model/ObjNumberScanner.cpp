#include "model/ObjNumberScanner.h"

#include <charconv>
#include <system_error>

namespace {
// Large enough to push any float to zero or infinity; reading stops growing
// the exponent there so that it cannot overflow.
constexpr int exponentCap = 100000;
} // namespace

template <bool NewlineEnded>
ObjScanResult ObjNumberScanner<NewlineEnded>::readExponent(int& exponent) {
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
            magnitude = magnitude * 10 + digitValue(*position);
        }
        ++position;
    }
    exponent = negative ? -magnitude : magnitude;
    return Result::Matched;
}

// Numbers beyond the exact fast path: from_chars rounds plain decimal forms
// exactly as strtof does. Out-of-range values, where strtof and from_chars
// part ways, go to sscanf.
template <bool NewlineEnded>
ObjScanResult ObjNumberScanner<NewlineEnded>::convertLongFloat(const char* start, float& value) {
    float converted = 0.0f;
    const std::from_chars_result result = std::from_chars(start, position, converted);
    if (result.ec != std::errc() || result.ptr != position) {
        return Result::Unsure;
    }
    value = converted;
    return Result::Matched;
}

template class ObjNumberScanner<true>;
template class ObjNumberScanner<false>;
