#pragma once

#include "Vectors.h"

#include <array>

namespace plovin::webgl {

// A 4 x 4 single-precision matrix stored column by column, as OpenGL keeps
// its matrices, with the constructions of glRotate, glTranslate and
// gluPerspective.
class Matrix4 {
public:
    // The identity.
    Matrix4();

    static Matrix4 fromColumns(const std::array<float, 16>& columnMajor);
    // glRotatef: a turn of `degrees` counter-clockwise about the axis (x, y,
    // z), looking from the axis' tip towards the origin. The axis is
    // normalised first; a zero axis gives the identity.
    static Matrix4 rotation(float degrees, float x, float y, float z);
    // glTranslatef.
    static Matrix4 translation(float x, float y, float z);
    // gluPerspective: computed in double precision, stored in single, as
    // glMultMatrixd stores it. Degenerate arguments (a zero field of view,
    // aspect or depth range) give the identity, so multiplying by it changes
    // nothing, as GLU leaves the matrix alone then.
    static Matrix4 perspective(double fovyDegrees, double aspect, double zNear, double zFar);

    float at(int row, int column) const { return m[column * 4 + row]; }
    const std::array<float, 16>& columns() const { return m; }

    // this * right: right is applied to points first.
    Matrix4 times(const Matrix4& right) const;
    Vec4 transform(const Vec4& p) const;

private:
    std::array<float, 16> m;
};

} // namespace plovin::webgl
