#include "platform/GlCoverage.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace platform::gl {
namespace {

float Coord(core::Vec3 v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

}  // namespace

int BoxFaceOf(const engine::Bounds& b, const core::Vec3 (&p)[3]) {
    unsigned atMax[3] = {0, 0, 0};  // per vertex: bit `axis` set when at the maximum
    for (int k = 0; k < 3; ++k) {
        for (int axis = 0; axis < 3; ++axis) {
            const float c = Coord(p[k], axis);
            if (c == Coord(b.max, axis)) {
                atMax[k] |= 1u << axis;
            } else if (c != Coord(b.min, axis)) {
                return -1;  // not a corner of the bounds
            }
        }
    }
    int face = -1;
    for (int axis = 0; axis < 3 && face < 0; ++axis) {
        const unsigned bit = 1u << axis;
        if ((atMax[0] & bit) == (atMax[1] & bit) && (atMax[1] & bit) == (atMax[2] & bit)) {
            face = axis * 2 + ((atMax[0] & bit) != 0 ? 1 : 0);
        }
    }
    if (face < 0) return -1;  // cuts through the inside
    const int axis = face / 2;
    const float side = face % 2 != 0 ? 1.0f : -1.0f;
    const core::Vec3 outward{axis == 0 ? side : 0.0f, axis == 1 ? side : 0.0f, axis == 2 ? side : 0.0f};
    // Clockwise seen from outside in the left-handed frame: (b - a) x (c - a) points out.
    if (!(core::Vec3::Dot(core::Vec3::Cross(p[1] - p[0], p[2] - p[0]), outward) > 0.0f)) return -1;
    return face;
}

bool IsClosedBox(const engine::Mesh& m) {
    if (m.triangles.empty() || m.triangles.size() % 3 != 0) return false;
    const engine::Bounds b = m.bounds();
    const core::Vec3 size = b.size();
    if (!(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f)) return false;
    // Per face (axis * 2 + side), the corners that some triangle on it leaves out: corner
    // bit u + 2 v, u and v the face's other two axes at their minimum (0) or maximum (1).
    unsigned omitted[6] = {0, 0, 0, 0, 0, 0};
    const std::size_t n = m.positions.size();
    for (std::size_t i = 0; i < m.triangles.size(); i += 3) {
        core::Vec3 p[3];
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t index = m.triangles[i + static_cast<std::size_t>(k)];
            if (index >= n) return false;
            p[k] = m.positions[index];
        }
        const int face = BoxFaceOf(b, p);
        if (face < 0) return false;
        const int axis = face / 2;
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        unsigned corners = 0;
        for (const core::Vec3& q : p) {
            const unsigned atMaxU = Coord(q, u) == Coord(b.max, u) ? 1u : 0u;
            const unsigned atMaxV = Coord(q, v) == Coord(b.max, v) ? 1u : 0u;
            corners |= 1u << (atMaxU + 2u * atMaxV);
        }
        omitted[face] |= 0xFu & ~corners;
    }
    // Two triangles cover a face when they leave out opposite corners (0 and 3, or 1 and 2).
    return std::all_of(std::begin(omitted), std::end(omitted),
                       [](unsigned o) { return (o & 0x9u) == 0x9u || (o & 0x6u) == 0x6u; });
}

int EntryFace(const Mat4& world, const engine::Bounds& box, core::Vec3 origin, core::Vec3 direction) {
    if (!(std::fabs(world.Determinant3()) > 1e-12f)) return -1;
    float invT[9];  // the inverse's transpose, column-major: the inverse's row r is invT[3r..3r+2]
    NormalMatrix(world, invT);
    auto toLocal = [&](core::Vec3 v) {
        return core::Vec3{invT[0] * v.x + invT[1] * v.y + invT[2] * v.z, invT[3] * v.x + invT[4] * v.y + invT[5] * v.z,
                          invT[6] * v.x + invT[7] * v.y + invT[8] * v.z};
    };
    const core::Vec3 o = toLocal(origin - world.column(3)), d = toLocal(direction);
    float enter = 0.0f, leave = std::numeric_limits<float>::infinity();
    int face = -1;
    for (int axis = 0; axis < 3; ++axis) {
        const float from = Coord(o, axis), dir = Coord(d, axis);
        const float lo = Coord(box.min, axis), hi = Coord(box.max, axis);
        if (dir == 0.0f) {
            if (from < lo || from > hi) return -1;
            continue;
        }
        // Going up the axis the ray enters at the minimum's face, going down at the maximum's.
        const float tIn = ((dir > 0.0f ? lo : hi) - from) / dir, tOut = ((dir > 0.0f ? hi : lo) - from) / dir;
        if (tIn > enter) {
            enter = tIn;
            face = axis * 2 + (dir > 0.0f ? 0 : 1);
        }
        leave = std::min(leave, tOut);
    }
    return enter <= leave ? face : -1;
}

PixelRect PixelRect::Intersect(const PixelRect& o) const {
    if (empty() || o.empty()) return {};
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const int x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

void ScreenCoverage::Begin(const ViewVolume& view, const Mat4& viewProj, int width, int height) {
    view_ = view;
    viewProj_ = viewProj;
    width_ = width;
    height_ = height;
    shut_.fill(false);
}

int ScreenCoverage::AddBox(const Mat4& world, const engine::Bounds& box) {
    return CellsFilled(world, box, view_.farPlane * 0.5f, &shut_);
}

bool ScreenCoverage::CoversScreen(const Mat4& world, const engine::Bounds& box) const {
    return CellsFilled(world, box, view_.farPlane * 0.99f, nullptr) == kColumns * kRows;
}

int ScreenCoverage::CellsFilled(const Mat4& world, const engine::Bounds& box, float within, Cells* shut) const {
    if (!(std::fabs(world.Determinant3()) > 1e-12f)) return 0;

    // The grid points the box can meet: those within its corners' screen box (every point
    // when a corner is not in front of the camera). Cells need all four corners inside.
    int c0 = 0, c1 = kColumns, r0 = 0, r1 = kRows;
    float minX = 1.0f, maxX = -1.0f, minY = 1.0f, maxY = -1.0f;
    bool inFront = true;
    for (int i = 0; i < 8 && inFront; ++i) {
        const core::Vec3 p = world.TransformPoint({(i & 1) != 0 ? box.max.x : box.min.x,
                                                   (i & 2) != 0 ? box.max.y : box.min.y,
                                                   (i & 4) != 0 ? box.max.z : box.min.z});
        const float* m = viewProj_.m;
        const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        if (!(w > view_.nearPlane)) {
            inFront = false;
            break;
        }
        const float x = (m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]) / w;
        const float y = (m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]) / w;
        if (i == 0) {
            minX = maxX = x;
            minY = maxY = y;
        } else {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (inFront) {
        auto first = [](float ndc, int cells) { return static_cast<int>(std::ceil((ndc + 1.0f) * 0.5f * cells)); };
        auto last = [](float ndc, int cells) { return static_cast<int>(std::floor((ndc + 1.0f) * 0.5f * cells)); };
        c0 = std::max(0, first(minX, kColumns));
        c1 = std::min(kColumns, last(maxX, kColumns));
        r0 = std::max(0, first(minY, kRows));
        r1 = std::min(kRows, last(maxY, kRows));
        if (c1 <= c0 || r1 <= r0) return 0;  // fills no whole cell
    }

    float invT[9];  // the inverse's transpose, column-major: the inverse's row r is invT[3r..3r+2]
    NormalMatrix(world, invT);
    auto toLocal = [&](core::Vec3 v) {
        return core::Vec3{invT[0] * v.x + invT[1] * v.y + invT[2] * v.z, invT[3] * v.x + invT[4] * v.y + invT[5] * v.z,
                          invT[6] * v.x + invT[7] * v.y + invT[8] * v.z};
    };
    const core::Vec3 eye = toLocal(view_.position - world.column(3));

    // The near plane's reach: no point of a ray before the near plane is farther from the eye.
    // In the box's frame a world distance grows at most by the inverse's (Frobenius) norm.
    const float hx = view_.tanHalfFov * view_.aspect, hy = view_.tanHalfFov;
    float norm2 = 0.0f;
    for (float f : invT) norm2 += f * f;
    const float reach = view_.nearPlane * std::sqrt((1.0f + hx * hx + hy * hy) * norm2);
    const core::Vec3 gap{std::max({box.min.x - eye.x, 0.0f, eye.x - box.max.x}),
                         std::max({box.min.y - eye.y, 0.0f, eye.y - box.max.y}),
                         std::max({box.min.z - eye.z, 0.0f, eye.z - box.max.z})};
    if (!(core::Vec3::Dot(gap, gap) > reach * reach)) return 0;

    // The rays meet the box shrunk by a ten-thousandth of its size: a pixel that the ray math
    // calls inside is then inside for the rasteriser too.
    const core::Vec3 margin = box.size() * 1e-4f;
    const float lo[3] = {box.min.x + margin.x, box.min.y + margin.y, box.min.z + margin.z};
    const float hi[3] = {box.max.x - margin.x, box.max.y - margin.y, box.max.z - margin.z};
    const float from[3] = {eye.x, eye.y, eye.z};
    const core::Vec3 forward = toLocal(view_.forward), right = toLocal(view_.right * hx), up = toLocal(view_.up * hy);
    const float farEnough = within;
    auto meets = [&](int column, int row) {
        // The ray's parameter is the view depth: the direction's forward component is 1.
        const float x = -1.0f + 2.0f * static_cast<float>(column) / kColumns;
        const float y = -1.0f + 2.0f * static_cast<float>(row) / kRows;
        const core::Vec3 d = forward + right * x + up * y;
        const float dir[3] = {d.x, d.y, d.z};
        float enter = 0.0f, leave = farEnough;
        for (int a = 0; a < 3; ++a) {
            if (std::fabs(dir[a]) < 1e-20f) {
                if (from[a] < lo[a] || from[a] > hi[a]) return false;
                continue;
            }
            float t0 = (lo[a] - from[a]) / dir[a], t1 = (hi[a] - from[a]) / dir[a];
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
        }
        return enter <= leave;
    };
    std::array<bool, (kColumns + 1) * (kRows + 1)> hit{};
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) hit[static_cast<std::size_t>(r * (kColumns + 1) + c)] = meets(c, r);
    }
    auto at = [&](int c, int r) { return hit[static_cast<std::size_t>(r * (kColumns + 1) + c)]; };
    int filled = 0;
    for (int r = r0; r < r1; ++r) {
        for (int c = c0; c < c1; ++c) {
            if (at(c, r) && at(c + 1, r) && at(c, r + 1) && at(c + 1, r + 1)) {
                if (shut != nullptr) (*shut)[static_cast<std::size_t>(r * kColumns + c)] = true;
                ++filled;
            }
        }
    }
    return filled;
}

PixelRect ScreenCoverage::Open() const {
    int c0 = kColumns, c1 = -1, r0 = kRows, r1 = -1;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            if (Shut(c, r)) continue;
            c0 = std::min(c0, c);
            c1 = std::max(c1, c);
            r0 = std::min(r0, r);
            r1 = std::max(r1, r);
        }
    }
    if (c1 < 0) return {};
    // Cell edges in pixels, rounded outward and widened by one.
    const int x0 = std::max(0, c0 * width_ / kColumns - 1);
    const int x1 = std::min(width_, ((c1 + 1) * width_ + kColumns - 1) / kColumns + 1);
    const int y0 = std::max(0, r0 * height_ / kRows - 1);
    const int y1 = std::min(height_, ((r1 + 1) * height_ + kRows - 1) / kRows + 1);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace platform::gl
