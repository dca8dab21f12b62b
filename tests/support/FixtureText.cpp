#include "tests/support/FixtureText.h"

namespace plovin::test {

std::string padded(std::string text, std::size_t length, char fill) {
    text.resize(length, fill);
    return text;
}

} // namespace plovin::test
