#pragma once

#include <cstdint>

// One face of up to four corners. Indices are the file's, 1-based; corner k
// uses vertex[k], normal[k] and texCoord[k]. A vertex index of 0 marks a
// corner the face does not have (vertex[3] == 0 for a triangle).
struct ObjFace {
    std::int32_t vertex[4];
    std::int32_t normal[4];
    std::int32_t texCoord[4];
};
