#pragma once

#include "core/Quat.h"
#include "core/Vec3.h"

namespace core {

/// An affine 4 x 4 matrix, column-major (`m[column * 4 + row]`), acting on column vectors:
/// `a * b` applies b first. Used for bone poses and bind poses.
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static constexpr Matrix4x4 Identity() { return {}; }
    /// Translation x rotation x scale: scales first, then rotates, then moves.
    static Matrix4x4 TRS(Vec3 position, Quat rotation, Vec3 scale);

    float operator()(int row, int column) const { return m[column * 4 + row]; }
    float& operator()(int row, int column) { return m[column * 4 + row]; }

    Matrix4x4 operator*(const Matrix4x4& b) const;
    Matrix4x4& operator+=(const Matrix4x4& b);
    Matrix4x4 operator*(float s) const;

    /// A point (w = 1) through the full affine matrix.
    Vec3 MultiplyPoint3x4(Vec3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    /// A direction (w = 0): the upper 3 x 3 only.
    Vec3 MultiplyVector(Vec3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }
    /// Inverse of an affine matrix (bottom row 0 0 0 1); a singular one gives the identity.
    Matrix4x4 InverseAffine() const;
};

}  // namespace core
