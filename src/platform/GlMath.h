#pragma once

// Internal to the renderer: 4x4 matrices as OpenGL takes them (column-major), built from the
// engine's transforms. The engine's frame is left-handed (x right, y up, z forward); view
// space keeps it (the camera looks along +z), so clip space needs no mirror and a triangle
// that is clockwise seen from outside stays clockwise on screen.

#include <cmath>

#include "core/Quat.h"
#include "core/Vec3.h"
#include "engine/Transform.h"

namespace platform::gl {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[column * 4 + row]

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& b) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c) {
            for (int row = 0; row < 4; ++row) {
                r.m[c * 4 + row] = at(row, 0) * b.at(0, c) + at(row, 1) * b.at(1, c) + at(row, 2) * b.at(2, c) +
                                   at(row, 3) * b.at(3, c);
            }
        }
        return r;
    }
    core::Vec3 TransformPoint(core::Vec3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    core::Vec3 TransformVector(core::Vec3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }
    core::Vec3 column(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2]}; }
    /// Determinant of the upper 3x3: negative when the transform mirrors (winding flips).
    float Determinant3() const {
        return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
               at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
               at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
    }
};

/// Translation * rotation * scale.
inline Mat4 Trs(core::Vec3 t, core::Quat q, core::Vec3 s) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Mat4 r;
    r.at(0, 0) = (1 - 2 * (y * y + z * z)) * s.x;
    r.at(1, 0) = (2 * (x * y + w * z)) * s.x;
    r.at(2, 0) = (2 * (x * z - w * y)) * s.x;
    r.at(0, 1) = (2 * (x * y - w * z)) * s.y;
    r.at(1, 1) = (1 - 2 * (x * x + z * z)) * s.y;
    r.at(2, 1) = (2 * (y * z + w * x)) * s.y;
    r.at(0, 2) = (2 * (x * z + w * y)) * s.z;
    r.at(1, 2) = (2 * (y * z - w * x)) * s.z;
    r.at(2, 2) = (1 - 2 * (x * x + y * y)) * s.z;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

/// The object's local-to-world matrix (its own and every parent's pose), as TransformPoint.
inline Mat4 WorldMatrix(const engine::Transform& t) {
    const Mat4 local = Trs(t.localPosition(), t.localRotation(), t.localScale());
    return t.parent() != nullptr ? WorldMatrix(*t.parent()) * local : local;
}

/// World to view: the inverse of the camera's position and rotation (its scale is ignored).
inline Mat4 ViewMatrix(core::Vec3 position, core::Quat rotation) {
    const Mat4 r = Trs({}, rotation, core::Vec3::One());
    Mat4 v;
    for (int row = 0; row < 3; ++row) {
        for (int c = 0; c < 3; ++c) v.at(row, c) = r.at(c, row);
    }
    const core::Vec3 t = v.TransformVector(position);
    v.at(0, 3) = -t.x;
    v.at(1, 3) = -t.y;
    v.at(2, 3) = -t.z;
    return v;
}

/// View to clip for a camera looking along +z: `tanHalfFov` of the vertical field of view,
/// `aspect` = width / height; depth maps near..far to -1..1.
inline Mat4 Perspective(float tanHalfFov, float aspect, float nearPlane, float farPlane) {
    Mat4 p;
    p.at(0, 0) = 1.0f / (tanHalfFov * aspect);
    p.at(1, 1) = 1.0f / tanHalfFov;
    p.at(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
    p.at(2, 3) = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    p.at(3, 2) = 1.0f;
    p.at(3, 3) = 0.0f;
    return p;
}

/// Pixels (origin bottom-left) to clip space, for the screen canvases.
inline Mat4 ScreenOrtho(float width, float height) {
    Mat4 p;
    p.at(0, 0) = 2.0f / width;
    p.at(1, 1) = 2.0f / height;
    p.at(2, 2) = -1.0f;
    p.at(0, 3) = -1.0f;
    p.at(1, 3) = -1.0f;
    return p;
}

/// The normal matrix (inverse transpose of the upper 3x3), column-major 3x3. Normals then
/// stay perpendicular to surfaces under non-uniform scale.
inline void NormalMatrix(const Mat4& m, float out[9]) {
    const float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
    const float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
    const float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    const float det = a * A + b * B + c * C;
    const float s = std::fabs(det) > 1e-20f ? 1.0f / det : 0.0f;
    // inverse = adjugate / det; its transpose has the cofactors in place: (row r, col c) = cof(r, c).
    const float cof[3][3] = {{A, B, C}, {D, E, F}, {G, H, I}};
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row) out[col * 3 + row] = cof[row][col] * s;
    }
}

/// True when the world box `center` ± `halfExtent` lies wholly outside one plane of the view
/// volume of `viewProj` (so nothing of it can reach the screen). Conservative: a box near a
/// corner of the volume may pass although it is just outside.
inline bool OutsideView(const Mat4& viewProj, core::Vec3 center, core::Vec3 halfExtent) {
    // Clip coordinates of the 8 corners; outside when all lie beyond the same plane.
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        const core::Vec3 p{center.x + ((i & 1) != 0 ? halfExtent.x : -halfExtent.x),
                           center.y + ((i & 2) != 0 ? halfExtent.y : -halfExtent.y),
                           center.z + ((i & 4) != 0 ? halfExtent.z : -halfExtent.z)};
        const float* m = viewProj.m;
        const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
        const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
        const float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
        const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        outside[0] += x < -w;
        outside[1] += x > w;
        outside[2] += y < -w;
        outside[3] += y > w;
        outside[4] += z < -w;
        outside[5] += z > w;
    }
    for (int n : outside) {
        if (n == 8) return true;
    }
    return false;
}

}  // namespace platform::gl
