#pragma once

#include "model/ObjFace.h"
#include "model/ObjVector.h"

// Fills one record from one piece of an OBJ file with exactly the values
// sscanf would store for "v %f %f %f", "vn %f %f %f" or the face patterns:
// a plain piece is converted directly, anything unusual is handed to sscanf
// itself. The whole record is written: fields the piece does not supply are
// zero, as in value-initialised arrays.
// The two statements that hold a vector: "v " and "vn".
enum class ObjVectorStatement { Vertex, Normal };

class ObjStatementParser {
public:
    // The piece starts with the statement's prefix, "v " or "vn".
    static void readVector(const char* begin, const char* end, ObjVectorStatement statement,
                           ObjVector& vector);
    // The piece starts with "f ". With texture coordinates in the file every
    // corner is v/t/n, otherwise v//n.
    static void readFace(const char* begin, const char* end, bool withTexCoords, ObjFace& face);
};
