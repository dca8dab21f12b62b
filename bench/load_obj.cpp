// Loads one OBJ file with one loader and prints the seconds it took:
//   load_obj <plovin|plain|tinyobj|floor> <path>
// or checks that the project's loader and the plain reader agree on it:
//   load_obj check <path>
// Each loader runs in a process of its own so that its peak memory can be
// measured from outside (/usr/bin/time -v).
#include "PlainObjReader.h"
#include "ReaderComparison.h"
#include "model/ObjReader.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifdef PLOVIN_BENCH_TINYOBJ
#include <tiny_obj_loader.h>
#endif

namespace {

constexpr std::size_t floorBlockSize = 64 * 1024;

// The floor: the same bytes read in 64 KiB blocks, newlines counted.
long readFloor(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        return -1;
    }
    std::vector<char> block(floorBlockSize);
    long lines = 0;
    std::size_t got = 0;
    while ((got = std::fread(block.data(), 1, block.size(), file)) > 0) {
        const char* position = block.data();
        const char* end = position + got;
        while (const void* newline = std::memchr(position, '\n', end - position)) {
            ++lines;
            position = static_cast<const char*>(newline) + 1;
        }
    }
    std::fclose(file);
    return lines;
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

long load(const std::string& loader, const char* path) {
    if (loader == "plovin") {
        return readModel(ObjReader(), path);
    }
    if (loader == "plain") {
        return readModel(PlainObjReader(), path);
    }
    if (loader == "floor") {
        return readFloor(path);
    }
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
        std::fprintf(stderr, "usage: %s plovin|plain|tinyobj|floor|check path\n", argv[0]);
        return 2;
    }
    if (std::strcmp(argv[1], "check") == 0) {
        const std::string difference = ReaderComparison().compareFile(argv[2]);
        std::printf("%s\n", difference.empty() ? "identical" : difference.c_str());
        return difference.empty() ? 0 : 1;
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
