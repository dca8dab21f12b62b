#pragma once

// Pieces of fixture file text.

#include <cstddef>
#include <string>

namespace plovin::test {

// The text cut or filled with `fill` to exactly `length` characters.
std::string padded(std::string text, std::size_t length, char fill);

} // namespace plovin::test
