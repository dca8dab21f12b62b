/*
 * Writes a synthetic OBJ file in a single pass driven by write: a comment line, one position per
 * vertex, then one normal per vertex, texture coordinates only for the TexCoordFaces shape, a
 * group and smoothing line, and finally the faces. Every line end comes from lineEnd, so the CRLF
 * shape changes each one, including the two inside the group line.
 */
#include "ObjFileGenerator.h"

#include <cmath>

namespace {
constexpr long gridWidth = 1000;
constexpr int cornersOfTriangle = 3;
constexpr int cornersOfQuad = 4;
} // namespace

ObjFileGenerator::ObjFileGenerator(Shape kind, long vertices, long faces)
    : shape(kind), vertexCount(vertices), faceCount(faces) {}

const char* ObjFileGenerator::lineEnd() const {
    return shape == Shape::NormalFacesCrlf ? "\r\n" : "\n";
}

void ObjFileGenerator::writeVertices(std::FILE* file) const {
    for (long i = 0; i < vertexCount; ++i) {
        // Vertices fill rows of 1000: vertex 1234 sits at column 234 of row 1, giving u 0.234 and
        // w 0.001; x and z then span -100 to 100 and y is a small sine ripple.
        const double u = static_cast<double>(i % gridWidth) / gridWidth;
        const double w = static_cast<double>(i / gridWidth) / gridWidth;
        std::fprintf(file, "v %f %f %f%s", (u - 0.5) * 200.0,
                     std::sin(u * 40.0) * std::cos(w * 30.0), (w - 0.5) * 200.0, lineEnd());
    }
    for (long i = 0; i < vertexCount; ++i) {
        const double a = static_cast<double>(i) * 0.001;
        // The horizontal part is 0.6 and y is 0.8, so every normal has unit length.
        std::fprintf(file, "vn %f %f %f%s", std::sin(a) * 0.6, 0.8, std::cos(a) * 0.6, lineEnd());
    }
}

void ObjFileGenerator::writeTexCoords(std::FILE* file) const {
    for (long i = 0; i < vertexCount; ++i) {
        std::fprintf(file, "vt %f %f%s", static_cast<double>(i % gridWidth) / gridWidth,
                     static_cast<double>(i / gridWidth) / gridWidth, lineEnd());
    }
}

void ObjFileGenerator::writeCorner(std::FILE* file, long index) const {
    // Indices wrap at the vertex count and gain one because OBJ counts from 1: with 10 vertices,
    // index 12 becomes 3.
    const long k = index % vertexCount + 1;
    if (shape == Shape::TexCoordFaces) {
        std::fprintf(file, " %ld/%ld/%ld", k, k, k);
    } else {
        std::fprintf(file, " %ld//%ld", k, k);
    }
}

void ObjFileGenerator::writeFaces(std::FILE* file) const {
    for (long f = 0; f < faceCount; ++f) {
        // Faces come in pairs that share a start corner: faces 6 and 7 both start at 3, the
        // triangle using 3, 4 and 1004, the quad adding 1003.
        const long corner = f / 2;
        const int corners = f % 2 == 0 ? cornersOfTriangle : cornersOfQuad;
        std::fputc('f', file);
        writeCorner(file, corner);
        writeCorner(file, corner + 1);
        writeCorner(file, corner + gridWidth + 1);
        if (corners == cornersOfQuad) {
            writeCorner(file, corner + gridWidth);
        }
        std::fputs(lineEnd(), file);
    }
}

bool ObjFileGenerator::write(const std::string& path) const {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    std::fprintf(file, "# generated for the loader benchmark%s", lineEnd());
    writeVertices(file);
    if (shape == Shape::TexCoordFaces) {
        writeTexCoords(file);
    }
    std::fprintf(file, "g mesh%ss off%s", lineEnd(), lineEnd());
    writeFaces(file);
    // fclose must also succeed, so an error while flushing the last buffered lines still yields
    // false.
    return std::fclose(file) == 0;
}
