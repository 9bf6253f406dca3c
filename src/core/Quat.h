#pragma once

#include "core/Vec3.h"

namespace core {

/// A rotation as a unit quaternion (Hamilton product; `a * b` applies b first).
///
/// The axes are left-handed (x right, y up, z forward): a positive angle about y turns
/// +x toward -z, about x turns +z toward -y, about z turns +x toward +y. Euler angles are
/// degrees (x, y, z) applied about the fixed axes z first, then x, then y.
struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    /// Rotation from Euler angles in degrees: Qy(y) * Qx(x) * Qz(z).
    static Quat Euler(Vec3 degrees);
    static Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
    /// Rotation of `degrees` about `axis` (normalised here; a zero axis gives identity).
    static Quat AngleAxis(float degrees, Vec3 axis);
    /// Rotation whose +z points along `forward` and whose +y follows `up` as far as it can.
    /// A zero `forward` gives identity; `forward` parallel to `up` picks any perpendicular right.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    /// The shortest rotation turning direction `from` onto direction `to`.
    static Quat FromToRotation(Vec3 from, Vec3 to);
    /// Spherical interpolation along the shorter arc, t clamped to [0, 1].
    static Quat Slerp(Quat a, Quat b, float t);
    /// Rotates from `from` toward `to` by at most `maxDegrees`.
    static Quat RotateTowards(Quat from, Quat to, float maxDegrees);
    /// Angle between two rotations in degrees, 0..180.
    static float Angle(Quat a, Quat b);
    static constexpr float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    /// Euler angles in degrees, folded to x in [0, 90] or [270, 360), y and z in [0, 360).
    Vec3 ToEuler() const;

    constexpr Quat Conjugate() const { return {-x, -y, -z, w}; }
    /// The inverse of a unit quaternion.
    constexpr Quat Inverse() const { return Conjugate(); }
    Quat Normalized() const;

    constexpr Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    /// Rotates a vector: q v q^-1.
    constexpr Vec3 operator*(Vec3 v) const {
        // t = 2 (q.xyz x v); v' = v + w t + q.xyz x t
        const Vec3 u{x, y, z};
        const Vec3 t = Vec3::Cross(u, v) * 2.0f;
        return v + t * w + Vec3::Cross(u, t);
    }
    constexpr bool operator==(const Quat&) const = default;
};

}  // namespace core
