#pragma once

#include "model/ObjFace.h"
#include "model/ObjVector.h"

#include <cstdint>
#include <memory>

// A model as read from an OBJ file: counts and arrays of exactly those sizes.
// Texture coordinates are counted but never stored.
struct ObjModel {
    std::int32_t vertexCount = 0;
    std::int32_t faceCount = 0;
    std::int32_t normalCount = 0;
    std::int32_t texCoordCount = 0;
    std::unique_ptr<ObjVector[]> vertices;
    std::unique_ptr<ObjVector[]> normals;
    std::unique_ptr<ObjVector[]> texCoords;
    std::unique_ptr<ObjFace[]> faces;
};
