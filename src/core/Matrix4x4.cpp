/*
 * Builds affine transforms from position, rotation and scale, and multiplies, blends and inverts
 * them. The sum and the scalar product work on all 16 elements, so a weighted sum of matrices
 * keeps the bottom row 0 0 0 1 when the weights add up to 1.
 */
#include "core/Matrix4x4.h"

#include <cmath>

namespace core {

Matrix4x4 Matrix4x4::TRS(Vec3 position, Quat q, Vec3 scale) {
    // Each scaled axis, once rotated, becomes a column of the result: without rotation, scale (2,
    // 3, 4) gives (2, 0, 0), (0, 3, 0) and (0, 0, 4).
    const Vec3 x = q * Vec3{scale.x, 0, 0};
    const Vec3 y = q * Vec3{0, scale.y, 0};
    const Vec3 z = q * Vec3{0, 0, scale.z};
    Matrix4x4 r;
    r.m[0] = x.x, r.m[1] = x.y, r.m[2] = x.z, r.m[3] = 0;
    r.m[4] = y.x, r.m[5] = y.y, r.m[6] = y.z, r.m[7] = 0;
    r.m[8] = z.x, r.m[9] = z.y, r.m[10] = z.z, r.m[11] = 0;
    r.m[12] = position.x, r.m[13] = position.y, r.m[14] = position.z, r.m[15] = 1;
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& b) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * b.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    }
    return r;
}

Matrix4x4& Matrix4x4::operator+=(const Matrix4x4& b) {
    for (int i = 0; i < 16; ++i) m[i] += b.m[i];
    return *this;
}

Matrix4x4 Matrix4x4::operator*(float s) const {
    Matrix4x4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = m[i] * s;
    return r;
}

Matrix4x4 Matrix4x4::InverseAffine() const {
    const Matrix4x4& a = *this;
    const float det = a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) -
                      a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) +
                      a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
    // The determinant shrinks with the cube of a uniform scale, so a scale of 0.00001 (determinant
    // 1e-15) already counts as singular.
    if (std::fabs(det) < 1e-12f) return Identity();
    const float inv = 1.0f / det;
    Matrix4x4 r;
    // The upper 3 x 3 is inverted as its transposed cofactors divided by the determinant.
    r(0, 0) = (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) * inv;
    r(0, 1) = (a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2)) * inv;
    r(0, 2) = (a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1)) * inv;
    r(1, 0) = (a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2)) * inv;
    r(1, 1) = (a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0)) * inv;
    r(1, 2) = (a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2)) * inv;
    r(2, 0) = (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0)) * inv;
    r(2, 1) = (a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1)) * inv;
    r(2, 2) = (a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)) * inv;
    const Vec3 t{a(0, 3), a(1, 3), a(2, 3)};
    // Uses the inverted 3 x 3 from above, so it must come after it. Scale 2 with translation 6
    // inverts to scale 0.5 and translation -3.
    for (int row = 0; row < 3; ++row) r(row, 3) = -(r(row, 0) * t.x + r(row, 1) * t.y + r(row, 2) * t.z);
    r(3, 0) = r(3, 1) = r(3, 2) = 0.0f;
    r(3, 3) = 1.0f;
    return r;
}

}  // namespace core
