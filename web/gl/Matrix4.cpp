/*
 * Builds and combines column-major matrices: each construction starts from the identity and
 * overwrites only the entries it needs, times multiplies two of them, and transform applies one to
 * a homogeneous point. Element (row, column) lives at m[column * 4 + row], so m[12..14] is the
 * translation column.
 */
#include "Matrix4.h"

#include <cmath>

namespace plovin::webgl {

namespace {

constexpr double pi = 3.14159265358979323846;

double radians(double degrees) {
    return degrees * pi / 180.0;
}

} // namespace

Matrix4::Matrix4() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

Matrix4 Matrix4::fromColumns(const std::array<float, 16>& columnMajor) {
    Matrix4 result;
    result.m = columnMajor;
    return result;
}

// Example: rotation(90, 0, 0, 1) gives c near 0, s = 1 and rows {0,-1,0}, {1,0,0}, {0,0,1}, so the
// x axis turns onto y.
Matrix4 Matrix4::rotation(float degrees, float x, float y, float z) {
    const double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    // A zero axis cannot be normalised; dividing by the zero length below would give NaNs.
    if (length == 0.0) {
        return Matrix4();
    }
    const double ux = x / length;
    const double uy = y / length;
    const double uz = z / length;
    const double c = std::cos(radians(degrees));
    const double s = std::sin(radians(degrees));
    const double k = 1.0 - c;
    // R = u u^T + cos(a) (I - u u^T) + sin(a) S, S the cross-product matrix
    // of u; written out row by row.
    const double rows[3][3] = {
        {ux * ux * k + c, ux * uy * k - uz * s, ux * uz * k + uy * s},
        {uy * ux * k + uz * s, uy * uy * k + c, uy * uz * k - ux * s},
        {uz * ux * k - uy * s, uz * uy * k + ux * s, uz * uz * k + c},
    };
    Matrix4 result;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // rows is written row by row but m is column-major, hence the swapped index.
            result.m[column * 4 + row] = static_cast<float>(rows[row][column]);
        }
    }
    return result;
}

Matrix4 Matrix4::translation(float x, float y, float z) {
    Matrix4 result;
    result.m[12] = x;
    result.m[13] = y;
    result.m[14] = z;
    return result;
}

// Example: fovy 90, aspect 1, near 1, far 3 give f = 1, m[10] = -2 and m[14] = -3. An eye point at
// z = -1 then reaches clip z = -1 and w = 1, the near plane.
Matrix4 Matrix4::perspective(double fovyDegrees, double aspect, double zNear, double zFar) {
    const double half = radians(fovyDegrees) / 2.0;
    const double depth = zFar - zNear;
    const double sine = std::sin(half);
    if (depth == 0.0 || sine == 0.0 || aspect == 0.0) {
        return Matrix4();
    }
    const double f = std::cos(half) / sine;
    Matrix4 result;
    result.m[0] = static_cast<float>(f / aspect);
    result.m[5] = static_cast<float>(f);
    result.m[10] = static_cast<float>(-(zFar + zNear) / depth);
    // m[11] = -1 puts -z_eye into clip w; m[15] = 0 removes the identity's 1 there.
    result.m[11] = -1.0f;
    result.m[14] = static_cast<float>(-2.0 * zNear * zFar / depth);
    result.m[15] = 0.0f;
    return result;
}

// Each entry is a row of this dotted with a column of right. A point transformed by the product is
// therefore transformed by right before this.
Matrix4 Matrix4::times(const Matrix4& right) const {
    Matrix4 result;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += at(row, k) * right.at(k, column);
            }
            result.m[column * 4 + row] = sum;
        }
    }
    return result;
}

Vec4 Matrix4::transform(const Vec4& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12] * p.w,
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13] * p.w,
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14] * p.w,
            m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15] * p.w};
}

} // namespace plovin::webgl
