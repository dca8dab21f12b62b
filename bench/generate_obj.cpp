// Writes one benchmark OBJ file: generate_obj <vn|vtn|crlf> <path> [vertices] [faces]
#include "ObjFileGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr long defaultVertices = 1000000;
constexpr long defaultFaces = 2000000;
} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s vn|vtn|crlf path [vertices] [faces]\n", argv[0]);
        // Usage errors exit with 2, and a failed write exits with 1.
        return 2;
    }
    ObjFileGenerator::Shape shape = ObjFileGenerator::Shape::NormalFaces;
    if (std::strcmp(argv[1], "vtn") == 0) {
        shape = ObjFileGenerator::Shape::TexCoordFaces;
    } else if (std::strcmp(argv[1], "crlf") == 0) {
        shape = ObjFileGenerator::Shape::NormalFacesCrlf;
    } else if (std::strcmp(argv[1], "vn") != 0) {
        std::fprintf(stderr, "unknown shape %s\n", argv[1]);
        return 2;
    }
    // Missing counts fall back to a million vertices and two million faces; a face count can only
    // be given after a vertex count.
    const long vertices = argc > 3 ? std::atol(argv[3]) : defaultVertices;
    const long faces = argc > 4 ? std::atol(argv[4]) : defaultFaces;
    if (!ObjFileGenerator(shape, vertices, faces).write(argv[2])) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
