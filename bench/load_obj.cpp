// Loads one OBJ file with one loader and prints the seconds it took:
//   load_obj <loader> <path>
// where the loader is one of
//   plovin         the project's reader, as the program runs it
//   plovin-nohint  the same without the huge-page hint for its arrays
//   plain          the plain fgets + sscanf reader the tests hold it to
//   tinyobj        tinyobjloader (when built with it)
//   assimp         assimp's importer, no post-processing (when built with it)
//   floor          the bytes read once in 64 KiB blocks with a newline scan
//   floor-summary  the floor, each block also added to two pass summaries,
//                  as the reader's two passes add it
//   arrays         the floor, then the model's arrays allocated and written
//                  once: no reader filling them can take less
//   arrays-hint    the same with the arrays advised for huge pages
//   convert        the conversion alone: the file's vertex, normal and face
//                  lines, already in memory and cut into pieces, converted
//                  as the filling pass converts them (the best of a few
//                  rounds); no file input, no newline scan, no allocation
// or checks that the project's loader and the plain reader agree on it:
//   load_obj check <path>
// Each loader runs in a process of its own so that its peak memory can be
// measured from outside (/usr/bin/time -v).
#include "PlainObjReader.h"
#include "ReaderComparison.h"
#include "model/ObjPassSummary.h"
#include "model/ObjPieceScanner.h"
#include "model/ObjReader.h"
#include "model/ObjStatementParser.h"
#include "model/Object.h"
#include "platform/HugePageAdvice.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#ifdef PLOVIN_BENCH_TINYOBJ
#include <tiny_obj_loader.h>
#endif
#ifdef PLOVIN_BENCH_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#endif

namespace {

constexpr std::size_t floorBlockSize = 64 * 1024;

// Reads the file in 64 KiB blocks and hands each to visit(begin, end);
// false if it cannot be opened.
template <typename Visit> bool readBlocks(const char* path, Visit&& visit) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        return false;
    }
    std::vector<char> block(floorBlockSize);
    std::size_t got = 0;
    while ((got = std::fread(block.data(), 1, block.size(), file)) > 0) {
        visit(block.data(), block.data() + got);
    }
    std::fclose(file);
    return true;
}

// The floor: the same bytes read in 64 KiB blocks, newlines counted.
long readFloor(const char* path) {
    long lines = 0;
    const bool read = readBlocks(path, [&lines](const char* position, const char* end) {
        while (const void* newline = std::memchr(position, '\n', end - position)) {
            ++lines;
            position = static_cast<const char*>(newline) + 1;
        }
    });
    return read ? lines : -1;
}

// The floor, with every block also added to two pass summaries: the part
// of the reader's time that makes sure both passes read the same bytes.
long readFloorWithSummaries(const char* path) {
    ObjPassSummary counting;
    ObjPassSummary filling;
    long lines = 0;
    const bool read = readBlocks(path, [&](const char* position, const char* end) {
        counting.add(position, static_cast<std::size_t>(end - position));
        filling.add(position, static_cast<std::size_t>(end - position));
        while (const void* newline = std::memchr(position, '\n', end - position)) {
            ++lines;
            position = static_cast<const char*>(newline) + 1;
        }
    });
    return read && counting == filling ? lines : -1;
}

// Counts, block by block, the lines that become entries of the model's
// arrays, by their first two characters.
class LineKindCounter {
public:
    void scan(const char* position, const char* end) {
        while (position < end) {
            if (seen < 2) {
                const char c = *position++;
                if (c == '\n') {
                    seen = 0;
                    continue;
                }
                start[seen++] = c;
                if (seen == 2) {
                    classify();
                }
                continue;
            }
            const void* newline = std::memchr(position, '\n', end - position);
            if (!newline) {
                return; // the line goes on in the next block
            }
            position = static_cast<const char*>(newline) + 1;
            seen = 0;
        }
    }

    ObjStatementCounts counts;

private:
    void classify() {
        if (std::strncmp(start, "v ", 2) == 0) {
            ++counts.vertices;
        } else if (std::strncmp(start, "f ", 2) == 0) {
            ++counts.faces;
        } else if (std::strncmp(start, "vn", 2) == 0) {
            ++counts.normals;
        }
    }

    char start[2] = {};
    int seen = 0; // characters of the current line's start seen so far
};

// An array of `count` entries with every byte written once, advised for
// huge pages first if asked, as the reader advises its arrays.
template <typename Entry>
std::unique_ptr<Entry[]> writtenArray(std::int64_t count, bool adviseHuge) {
    const auto entries = static_cast<std::size_t>(count);
    std::unique_ptr<Entry[]> array(new Entry[entries]);
    if (adviseHuge) {
        adviseHugePages(array.get(), entries * sizeof(Entry));
    }
    std::memset(static_cast<void*>(array.get()), 0, entries * sizeof(Entry));
    return array;
}

template <typename Entry>
long lastByte(const std::unique_ptr<Entry[]>& entries, std::int64_t count) {
    return count > 0 ? reinterpret_cast<const unsigned char*>(&entries[count - 1])[0] : 0;
}

// The least that any reader filling the model's arrays must do: the floor's
// read of the file, classifying its lines, and the arrays allocated and
// written once, all three held at the end as a loaded model holds them.
long readFloorAndWriteArrays(const char* path, bool adviseHuge) {
    LineKindCounter counter;
    if (!readBlocks(path,
                    [&counter](const char* begin, const char* end) { counter.scan(begin, end); })) {
        return -1;
    }
    const ObjStatementCounts& counts = counter.counts;
    const auto vertices = writtenArray<ObjVector>(counts.vertices, adviseHuge);
    const auto normals = writtenArray<ObjVector>(counts.normals, adviseHuge);
    const auto faces = writtenArray<ObjFace>(counts.faces, adviseHuge);
    // Read back, so that no write can be left out.
    return counts.faces + lastByte(vertices, counts.vertices) + lastByte(normals, counts.normals) +
           lastByte(faces, counts.faces);
}

// The whole file in memory, followed by a NUL as the reader's block is,
// cut into the pieces the reader would cut.
struct PiecesInMemory {
    std::vector<char> bytes;
    std::vector<std::pair<const char*, const char*>> pieces;

    bool load(const char* path) {
        if (!readBlocks(path, [this](const char* begin, const char* end) {
                bytes.insert(bytes.end(), begin, end);
            })) {
            return false;
        }
        const std::size_t size = bytes.size();
        // A NUL, then room for the number scanner's words to read ahead.
        bytes.resize(size + ObjPieceScanner::readAhead, '\0');
        const char* position = bytes.data();
        const char* const end = position + size;
        while (position < end) {
            const std::size_t limit =
                std::min(static_cast<std::size_t>(end - position), ObjPieceScanner::pieceLength);
            const void* newline = std::memchr(position, '\n', limit);
            const char* pieceEnd =
                newline ? static_cast<const char*>(newline) + 1 : position + limit;
            pieces.emplace_back(position, pieceEnd);
            position = pieceEnd;
        }
        return true;
    }
};

constexpr int conversionRounds = 5;

// The conversion's own speed: the vertex, normal and face pieces of a file
// already in memory, converted as the filling pass converts them. Prints
// the seconds of the quickest of a few rounds, so that no file input, page
// fault or newline scan is in the figure. v//n faces only.
long convertInMemory(const char* path, double& seconds) {
    PiecesInMemory input;
    if (!input.load(path)) {
        return -1;
    }
    std::vector<ObjVector> vectors(input.pieces.size());
    std::vector<ObjFace> faces(input.pieces.size());
    seconds = 0;
    for (int round = 0; round < conversionRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t vector = 0;
        std::size_t face = 0;
        for (const auto& [begin, end] : input.pieces) {
            if (begin[0] == 'v' && begin[1] == ' ') {
                ObjStatementParser::readVector(begin, end, ObjVectorStatement::Vertex,
                                               vectors[vector++]);
            } else if (begin[0] == 'v' && begin[1] == 'n') {
                ObjStatementParser::readVector(begin, end, ObjVectorStatement::Normal,
                                               vectors[vector++]);
            } else if (begin[0] == 'f' && begin[1] == ' ') {
                ObjStatementParser::readFace(begin, end, false, faces[face++]);
            }
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        seconds = round == 0 ? elapsed.count() : std::min(seconds, elapsed.count());
    }
    // Read back, so that no conversion can be left out.
    const unsigned char* last = reinterpret_cast<const unsigned char*>(vectors.data());
    return static_cast<long>(input.pieces.size()) + (vectors.empty() ? 0 : last[0]) +
           (faces.empty() ? 0 : faces[0].vertex[0]);
}

template <typename Reader> long readModel(const Reader& reader, const char* path) {
    ObjModel model;
    const ObjReadOutcome outcome = reader.read(path, model);
    return outcome.status == ObjReadOutcome::Status::Loaded ? model.faceCount : -1;
}

#ifdef PLOVIN_BENCH_TINYOBJ
long readTinyObj(const char* path) {
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warning;
    std::string error;
    const bool triangulate = false;
    if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warning, &error, path, nullptr,
                          triangulate)) {
        return -1;
    }
    long faces = 0;
    for (const tinyobj::shape_t& shape : shapes) {
        faces += static_cast<long>(shape.mesh.num_face_vertices.size());
    }
    return faces;
}
#endif

#ifdef PLOVIN_BENCH_ASSIMP
long readAssimp(const char* path) {
    Assimp::Importer importer;
    const unsigned noPostProcessing = 0;
    const aiScene* scene = importer.ReadFile(path, noPostProcessing);
    if (!scene) {
        return -1;
    }
    long faces = 0;
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
        faces += static_cast<long>(scene->mMeshes[i]->mNumFaces);
    }
    return faces;
}
#endif

ObjReader::Settings withoutHugePageHint() {
    ObjReader::Settings settings = Object::readSettings();
    settings.adviseArray = nullptr;
    return settings;
}

long load(const std::string& loader, const char* path) {
    if (loader == "plovin") {
        return readModel(ObjReader(Object::readSettings()), path);
    }
    if (loader == "plovin-nohint") {
        return readModel(ObjReader(withoutHugePageHint()), path);
    }
    if (loader == "plain") {
        return readModel(PlainObjReader(), path);
    }
    if (loader == "floor") {
        return readFloor(path);
    }
    if (loader == "floor-summary") {
        return readFloorWithSummaries(path);
    }
    if (loader == "arrays") {
        return readFloorAndWriteArrays(path, false);
    }
    if (loader == "arrays-hint") {
        return readFloorAndWriteArrays(path, true);
    }
#ifdef PLOVIN_BENCH_ASSIMP
    if (loader == "assimp") {
        return readAssimp(path);
    }
#endif
#ifdef PLOVIN_BENCH_TINYOBJ
    if (loader == "tinyobj") {
        return readTinyObj(path);
    }
#endif
    std::fprintf(stderr, "loader %s is not available\n", loader.c_str());
    return -2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <loader>|check path (loaders: see the source)\n", argv[0]);
        return 2;
    }
    if (std::strcmp(argv[1], "check") == 0) {
        const std::string difference = ReaderComparison().compareFile(argv[2]);
        std::printf("%s\n", difference.empty() ? "identical" : difference.c_str());
        return difference.empty() ? 0 : 1;
    }
    if (std::strcmp(argv[1], "convert") == 0) {
        double seconds = 0;
        const long result = convertInMemory(argv[2], seconds);
        if (result < 0) {
            return 1;
        }
        std::printf("%.6f %ld\n", seconds, result);
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    const long result = load(argv[1], argv[2]);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (result < 0) {
        return 1;
    }
    // The result is printed so that no loader's work can be optimised away.
    std::printf("%.6f %ld\n", elapsed.count(), result);
    return 0;
}
