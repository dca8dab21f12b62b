#pragma once

// Pieces of fixture file text.

#include <cstddef>
#include <string>

namespace plovin::test {

// A small model, two vertices, a normal and a triangle, and the counts line
// the loader prints for it.
inline const std::string smallModel = "v 0 0 0\nv 1 0 0\nvn 0 0 1\nf 1//1 2//1 1//1\n";
inline const std::string smallModelCounts = "2 Vertexs, 1 Normals, 0 TexCoord, 1 Faces \n";

// The text cut or filled with `fill` to exactly `length` characters.
std::string padded(std::string text, std::size_t length, char fill);

// The bytes with the edit that kept the reader's former pass summary of
// nearly every file, whatever it held: +2^35 / W to the little-endian 64-bit
// word at `at`, and -L / W to the word 64 bytes after it (mod 2^64). That
// summary mixed each word into one of eight lanes as
// rotl(lane + word * W, 29) * L: the first change adds 2^35 to the lane,
// which the rotation turns into +1 in its low bits (unless those are all
// ones), so the lane gains L; the second takes it back. `at` + 72 must not
// pass the end.
std::string withFormerSummarysCancellingEdit(std::string bytes, std::size_t at);

} // namespace plovin::test
