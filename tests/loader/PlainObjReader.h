#pragma once

#include "model/ObjModel.h"

#include <cstdio>

// The straightforward OBJ reader: fgets into a 255-byte buffer and sscanf on
// each piece, in two passes. It is slow and obviously right, and the fast
// ObjReader must match it exactly: same report lines, same record.
class PlainObjReader {
public:
    static constexpr int pieceBufferSize = 255;

    void read(const char* path, ObjModel& model, std::FILE* report);
};
