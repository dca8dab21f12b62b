#include "model/ObjReader.h"

#include "model/ObjPieceScanner.h"
#include "model/ObjStatementParser.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <sys/mman.h>

namespace {

constexpr std::uintptr_t hugePageSize = 2 * 1024 * 1024;

// A piece's first two characters decide what it is, as StrEqual(piece, "v ",
// 2) and its siblings decide it for an fgets buffer. A one-character piece
// has its terminator as second character, which matches none of them.
enum class Statement { Vertex, Normal, TexCoord, Face, Other };

inline Statement classify(const char* begin, const char* end) {
    if (end - begin < 2) {
        return Statement::Other;
    }
    const char first = begin[0];
    const char second = begin[1];
    if (first == 'v') {
        if (second == ' ') {
            return Statement::Vertex;
        }
        if (second == 'n') {
            return Statement::Normal;
        }
        if (second == 't') {
            return Statement::TexCoord;
        }
    } else if (first == 'f' && second == ' ') {
        return Statement::Face;
    }
    return Statement::Other;
}

struct StatementCounts {
    std::int64_t vertices = 0;
    std::int64_t faces = 0;
    std::int64_t normals = 0;
    std::int64_t texCoords = 0;

    bool fitInModel() const {
        constexpr std::int64_t limit = std::numeric_limits<std::int32_t>::max();
        return vertices <= limit && faces <= limit && normals <= limit && texCoords <= limit;
    }
};

StatementCounts countStatements(std::FILE* file) {
    StatementCounts counts;
    ObjPieceScanner(file).forEachPiece([&counts](const char* begin, const char* end) {
        switch (classify(begin, end)) {
        case Statement::Vertex:
            ++counts.vertices;
            break;
        case Statement::Normal:
            ++counts.normals;
            break;
        case Statement::TexCoord:
            ++counts.texCoords;
            break;
        case Statement::Face:
            ++counts.faces;
            break;
        case Statement::Other:
            break;
        }
    });
    return counts;
}

// Asks the kernel to back a large array with huge pages: a model of millions
// of faces otherwise spends much of its load time in page faults. Only the
// 2 MiB-aligned inside of the block is advised; it is a hint and may fail.
void adviseHugePages(void* memory, std::size_t bytes) {
    const auto begin = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t alignedBegin = (begin + hugePageSize - 1) & ~(hugePageSize - 1);
    const std::uintptr_t alignedEnd = (begin + bytes) & ~(hugePageSize - 1);
    if (alignedEnd > alignedBegin) {
        madvise(reinterpret_cast<void*>(alignedBegin), alignedEnd - alignedBegin, MADV_HUGEPAGE);
    }
}

template <typename Element> Element* allocateArray(std::int32_t count) {
    const auto size = static_cast<std::size_t>(count);
    // Not value-initialised: the second pass writes every entry whole, and
    // clearing first would touch every page twice.
    Element* array = new Element[size];
    adviseHugePages(array, size * sizeof(Element));
    return array;
}

bool allocateArrays(ObjModel& model) {
    try {
        model.vertices.reset(allocateArray<ObjVector>(model.vertexCount));
        model.normals.reset(allocateArray<ObjVector>(model.normalCount));
        model.faces.reset(allocateArray<ObjFace>(model.faceCount));
    } catch (const std::bad_alloc&) {
        model = ObjModel();
        return false;
    }
    return true;
}

// Entries the second pass did not reach (the file shrank between the passes)
// are cleared, so that every entry is defined.
template <typename Element>
void clearFrom(std::int32_t filled, std::int32_t count, Element* array) {
    for (std::int32_t i = filled; i < count; ++i) {
        array[i] = Element{};
    }
}

// The second pass. The indices are checked against the counts so that a file
// that grew between the passes cannot write past the arrays.
void fillArrays(std::FILE* file, ObjModel& model) {
    const bool withTexCoords = model.texCoordCount > 0;
    std::int32_t vertexIndex = 0;
    std::int32_t normalIndex = 0;
    std::int32_t faceIndex = 0;
    ObjPieceScanner(file).forEachPiece([&](const char* begin, const char* end) {
        switch (classify(begin, end)) {
        case Statement::Vertex:
            if (vertexIndex < model.vertexCount) {
                ObjStatementParser::readVector(begin, end, 1, model.vertices[vertexIndex++]);
            }
            break;
        case Statement::Normal:
            if (normalIndex < model.normalCount) {
                ObjStatementParser::readVector(begin, end, 2, model.normals[normalIndex++]);
            }
            break;
        case Statement::Face:
            if (faceIndex < model.faceCount) {
                ObjStatementParser::readFace(begin, end, withTexCoords, model.faces[faceIndex++]);
            }
            break;
        case Statement::TexCoord:
        case Statement::Other:
            break;
        }
    });
    clearFrom(vertexIndex, model.vertexCount, model.vertices.get());
    clearFrom(normalIndex, model.normalCount, model.normals.get());
    clearFrom(faceIndex, model.faceCount, model.faces.get());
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
    std::rewind(file);
    fillArrays(file, model);
}

} // namespace

void ObjReader::read(const char* path, ObjModel& model, std::FILE* report) {
    std::fprintf(report, "%s\n", path);
    std::FILE* file = std::fopen(path, "rt");
    if (!file) {
        std::fprintf(report, "*** Failed to open the file !\n");
        return;
    }
    std::fprintf(report, "file opened\n");
    readOpenFile(file, model, report);
    std::fclose(file);
}
