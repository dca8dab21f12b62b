#pragma once

#include <cstdio>
#include <string>

// Writes a large synthetic OBJ file for the loader benchmark: a grid of
// vertices with per-vertex normals and faces that are triangles and quads in
// turn, in one of three shapes: v//n faces, v/t/n faces, or v//n with CRLF
// line ends. The numbers look like those of exported meshes (six decimals).
class ObjFileGenerator {
public:
    enum class Shape { NormalFaces, TexCoordFaces, NormalFacesCrlf };

    ObjFileGenerator(Shape shape, long vertexCount, long faceCount);
    bool write(const std::string& path) const;

private:
    void writeVertices(std::FILE* file) const;
    void writeTexCoords(std::FILE* file) const;
    void writeFaces(std::FILE* file) const;
    void writeCorner(std::FILE* file, long index) const;
    const char* lineEnd() const;

    Shape shape;
    long vertexCount;
    long faceCount;
};
