#include "NormalMatrix.h"

namespace plovin::webgl {

NormalMatrix::NormalMatrix() : inverse{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}} {}

NormalMatrix::NormalMatrix(const Matrix4& modelView) : NormalMatrix() {
    auto a = [&](int row, int column) { return modelView.at(row, column); };
    // Cofactors of the 3 x 3; the inverse is their transpose over the
    // determinant.
    const float c00 = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
    const float c01 = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2);
    const float c02 = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
    const float determinant = a(0, 0) * c00 + a(0, 1) * c01 + a(0, 2) * c02;
    if (determinant == 0.0f) {
        // A singular model-view has no inverse; GL leaves the result
        // undefined. Keeping the identity keeps the lighting finite.
        return;
    }
    const float scale = 1.0f / determinant;
    inverse[0][0] = c00 * scale;
    inverse[1][0] = c01 * scale;
    inverse[2][0] = c02 * scale;
    inverse[0][1] = (a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2)) * scale;
    inverse[1][1] = (a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0)) * scale;
    inverse[2][1] = (a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1)) * scale;
    inverse[0][2] = (a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1)) * scale;
    inverse[1][2] = (a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2)) * scale;
    inverse[2][2] = (a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)) * scale;
}

Vec3 NormalMatrix::transform(const Vec3& n) const {
    // The normal is a row vector multiplied by the inverse: column k of the
    // inverse gives component k.
    return {n.x * inverse[0][0] + n.y * inverse[1][0] + n.z * inverse[2][0],
            n.x * inverse[0][1] + n.y * inverse[1][1] + n.z * inverse[2][1],
            n.x * inverse[0][2] + n.y * inverse[1][2] + n.z * inverse[2][2]};
}

} // namespace plovin::webgl
