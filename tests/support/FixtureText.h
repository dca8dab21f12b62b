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

} // namespace plovin::test
