/*
 * Loads an OBJ file into an ObjModel in two passes over one open stream, writing progress and
 * errors to a report stream. The first pass counts vertex, normal, texture-coordinate and face
 * statements. Those counts go into the model and the report, and the arrays are allocated to
 * exactly those sizes. The file is then rewound, and a second pass parses each statement with
 * sscanf into the next slot. Both passes read pieces of at most pieceBufferSize - 1 bytes, so a
 * long line arrives as several pieces, each matched on its own.
 */
#include "PlainObjReader.h"

#include "model/Object.h"

#include <cstdint>
#include <limits>
#include <new>

namespace {

// Counted in 64 bits so that even a huge file cannot overflow the tally before the 32-bit check in
// fitInModel.
struct StatementCounts {
    std::int64_t vertices = 0;
    std::int64_t faces = 0;
    std::int64_t normals = 0;
    std::int64_t texCoords = 0;

    // The model's counts are int32, so any tally above INT32_MAX is rejected before it is
    // narrowed.
    bool fitInModel() const {
        constexpr std::int64_t limit = std::numeric_limits<std::int32_t>::max();
        return vertices <= limit && faces <= limit && normals <= limit && texCoords <= limit;
    }
};

// Leaves the stream at its end; the caller must rewind before the second pass.
StatementCounts countStatements(std::FILE* file) {
    StatementCounts counts;
    char piece[PlainObjReader::pieceBufferSize];
    while (std::fgets(piece, sizeof piece, file)) {
        // Each piece is tested for a two-character prefix, so a continuation piece of a long line
        // that begins with "v " is counted as a statement too.
        if (Object::StrEqual(piece, "v ", 2)) {
            ++counts.vertices;
        } else if (Object::StrEqual(piece, "f ", 2)) {
            ++counts.faces;
        } else if (Object::StrEqual(piece, "vn", 2)) {
            ++counts.normals;
        } else if (Object::StrEqual(piece, "vt", 2)) {
            ++counts.texCoords;
        }
    }
    return counts;
}

// Arrays are value-initialised: fields a line does not supply read as 0.
bool allocateArrays(ObjModel& model) {
    try {
        // The counts come from the first pass, so they are non-negative and the cast to size_t
        // keeps their value.
        model.vertices.reset(new ObjVector[static_cast<std::size_t>(model.vertexCount)]());
        model.normals.reset(new ObjVector[static_cast<std::size_t>(model.normalCount)]());
        model.faces.reset(new ObjFace[static_cast<std::size_t>(model.faceCount)]());
    } catch (const std::bad_alloc&) {
        // Resetting to a default model frees any array already allocated, but the counts were
        // already written to the report.
        model = ObjModel();
        return false;
    }
    return true;
}

void readFace(const char* piece, bool withTexCoords, ObjFace& face) {
    // With a triangle such as "f 1//2 3//4 5//6", sscanf stops after three groups, so v is
    // {1,3,5,0} and n is {2,4,6,…}.
    face.vertex[3] = 0;
    int* v = face.vertex;
    int* n = face.normal;
    if (withTexCoords) {
        int* t = face.texCoord;
        std::sscanf(piece, "f %d/%d/%d %d/%d/%d %d/%d/%d %d/%d/%d", &v[0], &t[0], &n[0], &v[1],
                    &t[1], &n[1], &v[2], &t[2], &n[2], &v[3], &t[3], &n[3]);
    } else {
        std::sscanf(piece, "f %d//%d %d//%d %d//%d %d//%d", &v[0], &n[0], &v[1], &n[1], &v[2],
                    &n[2], &v[3], &n[3]);
    }
}

void fillArrays(std::FILE* file, ObjModel& model) {
    // One face format is chosen per file: a single "vt" line anywhere switches every face to v/t/n
    // parsing.
    const bool withTexCoords = model.texCoordCount > 0;
    std::int32_t vertexIndex = 0;
    std::int32_t normalIndex = 0;
    std::int32_t faceIndex = 0;
    char piece[PlainObjReader::pieceBufferSize];
    while (std::fgets(piece, sizeof piece, file)) {
        if (Object::StrEqual(piece, "v ", 2)) {
            // The index stays below vertexCount because this pass sees the same pieces the
            // counting pass did.
            ObjVector& vertex = model.vertices[vertexIndex++];
            std::sscanf(piece, "v %f %f %f", &vertex.x, &vertex.y, &vertex.z);
        } else if (Object::StrEqual(piece, "vn", 2)) {
            ObjVector& normal = model.normals[normalIndex++];
            std::sscanf(piece, "vn %f %f %f", &normal.x, &normal.y, &normal.z);
        } else if (Object::StrEqual(piece, "f ", 2)) {
            readFace(piece, withTexCoords, model.faces[faceIndex++]);
        }
    }
}

void readOpenFile(std::FILE* file, ObjModel& model, std::FILE* report) {
    const StatementCounts counts = countStatements(file);
    if (!counts.fitInModel()) {
        std::fprintf(report, "*** Too many statements in the file !\n");
        return;
    }
    model.vertexCount = static_cast<std::int32_t>(counts.vertices);
    model.faceCount = static_cast<std::int32_t>(counts.faces);
    model.normalCount = static_cast<std::int32_t>(counts.normals);
    model.texCoordCount = static_cast<std::int32_t>(counts.texCoords);
    std::fprintf(report, "%d Vertexs, ", model.vertexCount);
    std::fprintf(report, "%d Normals, ", model.normalCount);
    std::fprintf(report, "%d TexCoord, ", model.texCoordCount);
    std::fprintf(report, "%d Faces \n", model.faceCount);
    if (!allocateArrays(model)) {
        std::fprintf(report, "*** Not enough memory for the model !\n");
        return;
    }
    // Rewinding is needed because the first pass consumed the stream.
    std::rewind(file);
    fillArrays(file, model);
}

} // namespace

void PlainObjReader::read(const char* path, ObjModel& model, std::FILE* report) {
    std::fprintf(report, "%s\n", path);
    // The file is opened in text mode, so any platform newline translation applies before either
    // pass sees the bytes.
    std::FILE* file = std::fopen(path, "rt");
    if (!file) {
        std::fprintf(report, "*** Failed to open the file !\n");
        return;
    }
    std::fprintf(report, "file opened\n");
    readOpenFile(file, model, report);
    std::fclose(file);
}
