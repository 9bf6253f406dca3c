/*
 * Builds rotations from Euler angles, from an axis and angle, from a viewing direction or from two
 * vectors, and blends, compares and converts them back. A quaternion and its negative stand for
 * the same rotation, which Slerp and Angle both allow for. RotateTowards is built on these two.
 * Directions or lengths too small to use give the identity instead of a division by zero.
 */
#include "core/Quat.h"

#include <algorithm>
#include <cmath>

#include "core/Angles.h"

namespace core {
namespace {

// Folds an angle in degrees into [0, 360); tiny negatives (rounding noise) are kept as they are.
float FoldDegrees(double a) {
    // Adds or subtracts a single turn, which is enough for the asin and atan2 results of ToEuler:
    // -90 becomes 270, -0.001 stays, and 359.999 becomes -0.001.
    if (a < -0.0057) a += 360.0;
    if (a > 359.9943) a -= 360.0;
    return static_cast<float>(a);
}

}  // namespace

// The product of the three half-angle rotations, turning about z first, then x, then y. For
// example (0, 90, 0) gives about (0, 0.707, 0, 0.707).
Quat Quat::Euler(Vec3 degrees) {
    const double hx = degrees.x * kDegToRadDouble * 0.5;
    const double hy = degrees.y * kDegToRadDouble * 0.5;
    const double hz = degrees.z * kDegToRadDouble * 0.5;
    const double cx = std::cos(hx), sx = std::sin(hx);
    const double cy = std::cos(hy), sy = std::sin(hy);
    const double cz = std::cos(hz), sz = std::sin(hz);
    return {static_cast<float>(sx * cy * cz + cx * sy * sz), static_cast<float>(cx * sy * cz - sx * cy * sz),
            static_cast<float>(cx * cy * sz - sx * sy * cz), static_cast<float>(cx * cy * cz + sx * sy * sz)};
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    const Vec3 a = axis.Normalized();
    if (a.SqrLength() == 0.0f) return Identity();
    const double h = degrees * kDegToRadDouble * 0.5;
    const float s = static_cast<float>(std::sin(h));
    return {a.x * s, a.y * s, a.z * s, static_cast<float>(std::cos(h))};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = forward.Normalized();
    if (f.SqrLength() == 0.0f) return Identity();
    Vec3 r = Vec3::Cross(up, f).Normalized();
    if (r.SqrLength() == 0.0f) {
        // Forward is parallel to up: any right perpendicular to forward will do.
        r = Vec3::Cross(std::fabs(f.x) < 0.9f ? Vec3::Right() : Vec3::Forward(), f);
        r = Vec3::Cross(r, f).Normalized();
        if (r.SqrLength() == 0.0f) r = Vec3::Right();
    }
    // Up is rebuilt from the other two axes, so the three stay perpendicular even when the given
    // up leans towards forward.
    const Vec3 u = Vec3::Cross(f, r);
    // Rotation matrix with columns (r, u, f) to quaternion.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    // The branch is chosen so that the square root stays well away from zero, as the other
    // components are divided by it. A half turn about y has the diagonal -1, 1, -1: the trace is
    // -1, the m11 branch gives s = 4 and y = 1.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    const Vec3 a = from.Normalized();
    const Vec3 b = to.Normalized();
    if (a.SqrLength() == 0.0f || b.SqrLength() == 0.0f) return Identity();
    const float d = Vec3::Dot(a, b);
    // For opposite vectors the cross product vanishes and 1 + d nears zero, so the axis must be
    // chosen: one perpendicular to the start, taken from Up when the start lies along Right.
    if (d < -0.999999f) {
        Vec3 axis = Vec3::Cross(Vec3::Right(), a);
        if (axis.SqrLength() < 1e-6f) axis = Vec3::Cross(Vec3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    const Vec3 c = Vec3::Cross(a, b);
    // This is the half-angle quaternion times a common factor that normalising removes. At 90
    // degrees the cross product has length 1 and w is 1, which become 0.707 each.
    return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float cosom = Dot(a, b);
    // Negating b keeps its rotation but makes the blend take the shorter way round.
    if (cosom < 0.0f) {
        cosom = -cosom;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float k0, k1;
    // Nearly equal rotations would divide by a sine close to zero; linear weights are close enough
    // here, and the final normalising restores unit length.
    if (cosom > 0.9995f) {
        k0 = 1.0f - t;
        k1 = t;
    } else {
        const float omega = std::acos(cosom);
        const float sinom = std::sin(omega);
        k0 = std::sin((1.0f - t) * omega) / sinom;
        k1 = std::sin(t * omega) / sinom;
    }
    return Quat{a.x * k0 + b.x * k1, a.y * k0 + b.y * k1, a.z * k0 + b.z * k1, a.w * k0 + b.w * k1}.Normalized();
}

float Quat::Angle(Quat a, Quat b) {
    // Rounding can push the dot product above 1, where acos would give NaN.
    const float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // Differences below roughly 0.16 degrees read as exactly 0, which makes RotateTowards snap to
    // its target.
    return d > 1.0f - 1e-6f ? 0.0f : static_cast<float>(2.0 * std::acos(d) * kRadToDegDouble);
}

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3; the cap at 1 prevents overshooting.
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quat Quat::Normalized() const {
    const float len = std::sqrt(x * x + y * y + z * z + w * w);
    if (len < 1e-12f) return Identity();
    return {x / len, y / len, z / len, w / len};
}

Vec3 Quat::ToEuler() const {
    const double qx = x, qy = y, qz = z, qw = w;
    const double m12 = 2.0 * (qy * qz - qw * qx);
    double ex, ey, ez;
    // Matrix element m12 is minus the sine of the pitch, so a pitch of 30 gives -0.5. Close to 90
    // degrees the two atan2 calls below would work on arguments near zero.
    if (std::fabs(m12) < 0.999999) {
        ex = std::asin(std::clamp(-m12, -1.0, 1.0));
        ey = std::atan2(2.0 * (qx * qz + qw * qy), 1.0 - 2.0 * (qx * qx + qy * qy));
        ez = std::atan2(2.0 * (qx * qy + qw * qz), 1.0 - 2.0 * (qx * qx + qz * qz));
    } else {
        // Looking straight up or down: roll and yaw share one axis; put it all in yaw.
        ex = m12 < 0.0 ? std::numbers::pi / 2.0 : -std::numbers::pi / 2.0;
        ey = std::atan2(-2.0 * (qx * qz - qw * qy), 1.0 - 2.0 * (qy * qy + qz * qz));
        ez = 0.0;
    }
    return {FoldDegrees(ex * kRadToDegDouble), FoldDegrees(ey * kRadToDegDouble), FoldDegrees(ez * kRadToDegDouble)};
}

}  // namespace core
