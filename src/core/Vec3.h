/*
 * A small value type for positions, directions and per-axis factors, with its arithmetic inline.
 * Operands are passed by value and results are returned as new vectors, except in the compound
 * assignments, which change the left side. Normalized and Angle guard their divisions against tiny
 * lengths, while the plain operators check nothing.
 */
#pragma once

#include <cmath>

#include "core/Angles.h"

namespace core {

/// A 3D vector in world units. Axes: x right, y up, z forward (left-handed).
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vec3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vec3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vec3 Down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vec3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vec3 Left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vec3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vec3 Back() { return {0.0f, 0.0f, -1.0f}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // The divisor must not be zero, or components become infinite or NaN.
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    // The operand is a copy, so v += v doubles every component correctly.
    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vec3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    // Compares exactly, without tolerance, so results that differ by rounding are unequal.
    constexpr bool operator==(const Vec3&) const = default;

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // Saves the square root when only comparing: {3, 4, 0} gives 25, to be held against a squared
    // radius.
    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    /// Unit vector in the same direction; the zero vector for (near-)zero input.
    Vec3 Normalized() const {
        const float len = Length();
        // {3, 0, 4} has length 5 and gives {0.6, 0, 0.8}. A NaN length fails the comparison and
        // also gives the zero vector.
        return len > 1e-5f ? Vec3{x / len, y / len, z / len} : Vec3{};
    }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters: Cross(Right, Up) is Forward, and swapping the arguments negates the result.
    static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    /// Component-wise product.
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    /// Unclamped interpolation: t = 0 gives a, t = 1 gives b.
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    /// Interpolation with t clamped to [0, 1].
    static constexpr Vec3 LerpClamped(Vec3 a, Vec3 b, float t) {
        // A NaN t fails both comparisons and passes through to the result.
        return Lerp(a, b, t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));
    }
    /// Angle between two directions in degrees, 0..180.
    static float Angle(Vec3 a, Vec3 b);
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

inline float Vec3::Angle(Vec3 a, Vec3 b) {
    // One square root of the product replaces two separate lengths.
    const float denom = std::sqrt(a.SqrLength() * b.SqrLength());
    // A zero vector has no direction, so the angle is reported as 0 instead of dividing by zero.
    if (denom < 1e-15f) return 0.0f;
    float c = Dot(a, b) / denom;
    // Rounding can push the cosine of parallel vectors just past 1, where acos would return NaN.
    c = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
    // For {1, 0, 0} and {0, 2, 0}, denom is 2 and c is 0, which gives 90 degrees.
    return std::acos(c) * kRadToDeg;
}

}  // namespace core
