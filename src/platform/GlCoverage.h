#pragma once

// Internal to the renderer: the cells of the screen that a camera's opaque boxes (the ground,
// walls, houses) leave open. The sky and the cameras stacked behind show only there, so they
// are drawn with a scissor around them: a software rasteriser pays for every pixel a triangle
// covers, even when the depth test then rejects all of them.

#include <array>

#include "engine/Mesh.h"
#include "platform/GlMath.h"

namespace platform::gl {

/// Whether the mesh is a closed box that fills its bounds: every triangle lies on a face of
/// the bounds with its corners at corners of the bounds, wound clockwise seen from outside,
/// and each of the six faces is wholly covered (two triangles sharing a diagonal). Such a
/// mesh, drawn opaque, shows its own faces wherever its bounds are on screen.
bool IsClosedBox(const engine::Mesh& mesh);

/// The face of box `b` that triangle `p` lies on, with its corners at corners of the box and
/// wound clockwise seen from outside: axis * 2, plus 1 for the face at the axis's maximum.
/// -1 for any other triangle.
int BoxFaceOf(const engine::Bounds& b, const core::Vec3 (&p)[3]);

/// The face (as BoxFaceOf numbers them) through which the ray from `origin` along `direction`
/// enters `box` drawn with model matrix `world`; -1 when it misses the box or starts inside.
int EntryFace(const Mat4& world, const engine::Bounds& box, core::Vec3 origin, core::Vec3 direction);

/// A camera's view: its place and unit axes in the world, tan of half the vertical field of
/// view, width / height and the clip planes.
struct ViewVolume {
    core::Vec3 position, right, up, forward;
    float tanHalfFov = 0.0f, aspect = 1.0f, nearPlane = 0.0f, farPlane = 0.0f;
};

/// Pixels, origin bottom-left as glScissor takes them; empty when width or height is 0.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    PixelRect Intersect(const PixelRect& o) const;
};

/// The screen as a grid of cells; a cell is shut when a single opaque closed box fills it in
/// front of the far plane. Conservative: for a cell, nothing of the box comes within the near
/// plane's reach of the eye (so no ray enters it before the near plane) and the rays through
/// the cell's four corners all meet the (slightly shrunk) box before half the far distance (so
/// its depth stays clearly below the far plane's). The box is convex, so every ray between
/// those corners meets it too, in front of that distance.
class ScreenCoverage {
public:
    static constexpr int kColumns = 12;
    static constexpr int kRows = 20;

    /// Every cell open, for a camera with `view` and `viewProj` drawing `width` x `height` pixels.
    void Begin(const ViewVolume& view, const Mat4& viewProj, int width, int height);
    /// An opaque closed box (IsClosedBox) that the camera draws with model matrix `world`;
    /// returns how many cells it fills.
    int AddBox(const Mat4& world, const engine::Bounds& box);
    /// Whether such a box by itself covers every pixel, all of it in front of the far plane
    /// (the same test with the far plane in place of half its distance); shuts nothing.
    bool CoversScreen(const Mat4& world, const engine::Bounds& box) const;
    /// The pixels bounding the open cells, widened by a pixel on each side (within the
    /// screen); empty when every cell is shut.
    PixelRect Open() const;
    bool Shut(int column, int row) const { return shut_[static_cast<std::size_t>(row * kColumns + column)]; }

private:
    using Cells = std::array<bool, kColumns * kRows>;
    /// How many cells have all four corner rays meet the box before view depth `within`;
    /// marked in `shut` unless it is null.
    int CellsFilled(const Mat4& world, const engine::Bounds& box, float within, Cells* shut) const;

    ViewVolume view_;
    Mat4 viewProj_;
    int width_ = 0, height_ = 0;
    Cells shut_{};
};

}  // namespace platform::gl
