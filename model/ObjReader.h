#pragma once

#include "model/ObjModel.h"

#include <cstdio>

// Reads one OBJ file into a model record in two passes: the first counts the
// statements, the second fills arrays of exactly the counted sizes. Lines are
// taken in pieces of at most pieceLength characters, as a 255-byte fgets
// gives them, and classified by their first two characters. Writes the
// report lines (path, open result, counts) to `report`; makes no GL calls.
class ObjReader {
public:
    static constexpr int pieceBufferSize = 255;
    static constexpr int pieceLength = pieceBufferSize - 1;

    void read(const char* path, ObjModel& model, std::FILE* report);
};
