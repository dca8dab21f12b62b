#pragma once

#include "Matrix4.h"
#include "Vectors.h"

namespace plovin::webgl {

// Takes normals into eye coordinates: the inverse transpose of the upper-left
// 3 x 3 of the model-view matrix. Normals are not rescaled or normalised
// (GL_NORMALIZE stays off), so a non-unit normal keeps its length through
// rotations and scales the lighting it gets.
class NormalMatrix {
public:
    // For the identity.
    NormalMatrix();
    explicit NormalMatrix(const Matrix4& modelView);

    Vec3 transform(const Vec3& n) const;

private:
    // inverse[row][column] of the upper-left 3 x 3.
    float inverse[3][3];
};

} // namespace plovin::webgl
