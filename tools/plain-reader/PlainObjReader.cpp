/*
 * Reads an OBJ file in two passes over the same stream. The first pass counts the v, vn, vt and f
 * statements by their first two characters, and the arrays are sized from those counts. After a
 * rewind, the second pass parses each statement into the next free slot. Lines are read as fgets
 * pieces of at most pieceBufferSize - 1 characters, so a longer line is seen as several pieces,
 * each classified on its own. Any failure leaves the model empty, and the outcome carries the
 * counts once they are known to fit.
 */
#include "PlainObjReader.h"

#include "model/StrEqual.h"

#include <cstdint>
#include <cstdio>
#include <new>

namespace {

using Status = ObjReadOutcome::Status;

// Counts the statements from the stream's position to its end; false on a
// read error.
bool countStatements(std::FILE* file, ObjStatementCounts& counts) {
    char piece[PlainObjReader::pieceBufferSize];
    while (std::fgets(piece, sizeof piece, file)) {
        if (strEqual(piece, "v ", 2)) {
            ++counts.vertices;
        } else if (strEqual(piece, "f ", 2)) {
            ++counts.faces;
        } else if (strEqual(piece, "vn", 2)) {
            ++counts.normals;
        } else if (strEqual(piece, "vt", 2)) {
            ++counts.texCoords;
        }
    }
    return !std::ferror(file);
}

// Arrays are value-initialised: fields a line does not supply read as 0.
void allocateArrays(ObjModel& model, const ObjStatementCounts& counts) {
    model.vertexCount = static_cast<std::int32_t>(counts.vertices);
    model.faceCount = static_cast<std::int32_t>(counts.faces);
    model.normalCount = static_cast<std::int32_t>(counts.normals);
    model.texCoordCount = static_cast<std::int32_t>(counts.texCoords);
    // A count of 0 still gives a non-null, zero-length array. No texCoord array is made, because
    // vt values are never stored.
    model.vertices.reset(new ObjVector[static_cast<std::size_t>(model.vertexCount)]());
    model.normals.reset(new ObjVector[static_cast<std::size_t>(model.normalCount)]());
    model.faces.reset(new ObjFace[static_cast<std::size_t>(model.faceCount)]());
}

void readFace(const char* piece, bool withTexCoords, ObjFace& face) {
    // sscanf stops at the first group that does not match, so a three-corner face leaves vertex[3]
    // at 0 rather than at any earlier value.
    face.vertex[3] = 0;
    int* v = face.vertex;
    int* n = face.normal;
    // The face form is chosen once per file: if any vt was counted, every face is parsed as v/t/n,
    // otherwise as v//n.
    if (withTexCoords) {
        int* t = face.texCoord;
        std::sscanf(piece, "f %d/%d/%d %d/%d/%d %d/%d/%d %d/%d/%d", &v[0], &t[0], &n[0], &v[1],
                    &t[1], &n[1], &v[2], &t[2], &n[2], &v[3], &t[3], &n[3]);
    } else {
        std::sscanf(piece, "f %d//%d %d//%d %d//%d %d//%d", &v[0], &n[0], &v[1], &n[1], &v[2],
                    &n[2], &v[3], &n[3]);
    }
}

// The filling pass. A statement beyond the counted ones (the file grew)
// ends it unwritten; the caller compares what was filled with the counts.
bool fillArrays(std::FILE* file, ObjModel& model, ObjStatementCounts& filled) {
    const bool withTexCoords = model.texCoordCount > 0;
    char piece[PlainObjReader::pieceBufferSize];
    while (std::fgets(piece, sizeof piece, file)) {
        if (strEqual(piece, "v ", 2)) {
            // Reaching the count means the file gained statements since the first pass. Returning
            // before writing keeps the index inside the array.
            if (filled.vertices == model.vertexCount) {
                return false;
            }
            ObjVector& vertex = model.vertices[filled.vertices++];
            std::sscanf(piece, "v %f %f %f", &vertex.x, &vertex.y, &vertex.z);
        } else if (strEqual(piece, "vn", 2)) {
            if (filled.normals == model.normalCount) {
                return false;
            }
            ObjVector& normal = model.normals[filled.normals++];
            std::sscanf(piece, "vn %f %f %f", &normal.x, &normal.y, &normal.z);
        } else if (strEqual(piece, "f ", 2)) {
            if (filled.faces == model.faceCount) {
                return false;
            }
            readFace(piece, withTexCoords, model.faces[filled.faces++]);
        } else if (strEqual(piece, "vt", 2)) {
            if (filled.texCoords == model.texCoordCount) {
                return false;
            }
            // vt values are not kept; only their number is checked against the count.
            ++filled.texCoords;
        }
    }
    return !std::ferror(file);
}

Status readOpenFile(std::FILE* file, ObjModel& model, const ObjReader::Settings& settings,
                    ObjReadOutcome& outcome) {
    ObjStatementCounts counts;
    if (!countStatements(file, counts)) {
        return Status::FailedToRead;
    }
    // Where the first pass ended is kept, to compare with where the second pass ends.
    const long countedEnd = std::ftell(file);
    if (!counts.fitInModel()) {
        return Status::TooManyStatements;
    }
    // counted is set only once the counts fit, so a read error or TooManyStatements leaves it
    // false, while OutOfMemory still reports the counts.
    outcome.counted = true;
    outcome.counts = counts;
    if (!ObjReader::arraysFit(counts, settings)) {
        return Status::OutOfMemory;
    }
    try {
        allocateArrays(model, counts);
    } catch (const std::bad_alloc&) {
        return Status::OutOfMemory;
    }
    // The hook runs after allocation and before the rewind, so whatever it does to the file is
    // seen only by the second pass.
    if (settings.betweenPasses) {
        settings.betweenPasses(file);
    }
    if (std::fseek(file, 0, SEEK_SET) != 0) {
        return Status::FailedToRead;
    }
    // Loading succeeds only if three checks pass: the fill reached the end without overflowing a
    // count, it found exactly the counted number of each kind, and it stopped at the same offset
    // as the first pass.
    ObjStatementCounts filled;
    // A file that kept its statements but not its length changed too.
    if (!fillArrays(file, model, filled) || filled != counts || std::ftell(file) != countedEnd) {
        return Status::FailedToRead;
    }
    return Status::Loaded;
}

} // namespace

ObjReadOutcome PlainObjReader::read(const char* path, ObjModel& model) const {
    ObjReadOutcome outcome;
    // The model is reset before reading and again on any failure, so the caller sees either a
    // fully loaded model or an empty one.
    model = ObjModel();
    std::FILE* file = std::fopen(path, "rt");
    if (!file) {
        outcome.status = Status::FailedToOpen;
        return outcome;
    }
    outcome.status = readOpenFile(file, model, settings, outcome);
    std::fclose(file);
    if (outcome.status != Status::Loaded) {
        model = ObjModel();
    }
    return outcome;
}
