#pragma once

#include "model/ObjModel.h"
#include "model/ObjReadOutcome.h"
#include "model/ObjReader.h"

// The straightforward OBJ reader: fgets into a 255-byte buffer and sscanf on
// each piece, in two passes, with the same rules for files that cannot be
// read whole (a file whose second pass ends elsewhere than its first
// changed between them). It is slow and obviously right, and the fast ObjReader must
// match it exactly: same outcome, same record. Of the settings it takes the
// memory the arrays may use and the hook between the passes.
class PlainObjReader {
public:
    static constexpr int pieceBufferSize = 255;

    PlainObjReader() = default;
    explicit PlainObjReader(ObjReader::Settings readSettings) : settings(std::move(readSettings)) {}

    ObjReadOutcome read(const char* path, ObjModel& model) const;

private:
    ObjReader::Settings settings;
};
