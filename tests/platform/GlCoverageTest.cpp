// Which meshes count as closed boxes, and which cells of the screen such boxes shut: the sky
// and stacked cameras are scissored to the rest, so a cell shut wrongly would leave pixels
// undrawn. Pure math, no GL.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/Angles.h"
#include "engine/scene/ProceduralMesh.h"
#include "platform/GlCoverage.h"

namespace {

using core::Quat;
using core::Vec3;
using platform::gl::Mat4;
using platform::gl::ScreenCoverage;

struct MeshCase {
    std::string name;
    engine::Mesh mesh;
    bool closedBox;
};

engine::Mesh Changed(engine::Mesh m, void (*change)(engine::Mesh&)) {
    change(m);
    return m;
}

TEST(ClosedBox, OnlyAWholeOutwardBoxAtItsBoundsCorners) {
    const engine::Mesh box = engine::MakeBox({2, 1, 3});
    const std::vector<MeshCase> cases = {
        {"box", box, true},
        {"without its last triangle", Changed(box, [](engine::Mesh& m) { m.triangles.resize(m.triangles.size() - 3); }),
         false},
        {"wound inside out",
         Changed(box,
                 [](engine::Mesh& m) {
                     for (std::size_t i = 0; i < m.triangles.size(); i += 3) std::swap(m.triangles[i + 1], m.triangles[i + 2]);
                 }),
         false},
        {"a corner pulled in", Changed(box, [](engine::Mesh& m) { m.positions[0] = m.positions[0] * 0.9f; }), false},
        {"with a triangle across the inside",
         Changed(box,
                 [](engine::Mesh& m) {
                     const auto n = static_cast<std::uint32_t>(m.positions.size());
                     m.positions.insert(m.positions.end(), {{-1, -0.5f, -1.5f}, {1, 0.5f, -1.5f}, {1, 0.5f, 1.5f}});
                     m.triangles.insert(m.triangles.end(), {n, n + 1, n + 2});
                 }),
         false},
        {"flat quad", engine::MakeQuad({2, 2}), false},
        {"sphere", engine::MakeSphere(1, 8, 6), false},
    };
    for (const MeshCase& c : cases) EXPECT_EQ(platform::gl::IsClosedBox(c.mesh), c.closedBox) << c.name;
}

// The face a view ray enters a box through: the ground's face whose colour is cleared into
// the screen (numbered as BoxFaceOf numbers the mesh's triangles).
TEST(ClosedBox, ARayEntersThroughTheFaceItMeetsFirst) {
    const engine::Bounds unit{{-1, -1, -1}, {1, 1, 1}};
    const Mat4 turned = platform::gl::Trs({0, 0, 10}, Quat::Euler({0, 90, 0}), {4, 1, 1});
    struct Case {
        const char* name;
        Mat4 world;
        Vec3 from, direction;
        int face;
    };
    const Case cases[] = {
        {"from above, down", Mat4{}, {0.2f, 5, 0}, {0.1f, -1, 0.2f}, 3},
        {"from in front, along +z", Mat4{}, {0, 0, -5}, {0, 0.1f, 1}, 4},
        {"from the right, slanting down onto the top", Mat4{}, {3, 2, 0}, {-1, -0.4f, 0}, 3},
        {"from the right, slanting down onto the side", Mat4{}, {3, 2, 0}, {-1, -0.7f, 0}, 1},
        {"from the right, level", Mat4{}, {3, 0, 0}, {-1, 0, 0}, 1},
        {"missing it", Mat4{}, {0, 5, 0}, {1, 0, 0}, -1},
        {"pointing away", Mat4{}, {0, 5, 0}, {0, 1, 0}, -1},
        {"from inside", Mat4{}, {0, 0, 0}, {0, 0, 1}, -1},
        // Turned a quarter about y: the mesh's +x face (4 out) looks along world -z, its +z face
        // (1 out) along world +x.
        {"turned and stretched, from world -z", turned, {0, 0, 0}, {0, 0, 1}, 1},
        {"turned and stretched, from world +x", turned, {9, 0, 10}, {-1, 0, 0}, 5},
        {"turned and stretched, short of its +x face", turned, {0, 0, 5.5f}, {0, 1, 0}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::gl::EntryFace(c.world, unit, c.from, c.direction), c.face) << c.name;
    }
}

// A 540 x 960 camera 10 above the origin, tilted from straight down by `tilt` degrees.
struct Camera {
    platform::gl::ViewVolume view;
    Mat4 viewProj;
};

Camera Looking(float tilt, float farPlane = 1000.0f, Vec3 position = {0, 10, 0}) {
    const Quat rot = Quat::Euler(90.0f - tilt, 0, 0);
    const float tanHalf = std::tan(30.0f * core::kDegToRad);
    Camera c;
    c.view = {position, rot * Vec3::Right(), rot * Vec3::Up(), rot * Vec3::Forward(), tanHalf, 540.0f / 960.0f, 0.3f,
              farPlane};
    c.viewProj = platform::gl::Perspective(tanHalf, c.view.aspect, 0.3f, farPlane) * platform::gl::ViewMatrix(position, rot);
    return c;
}

// A box of `size` centred at `center`, turned by `yaw` degrees about y, as a mesh's bounds and model matrix.
struct Box {
    Mat4 world;
    engine::Bounds bounds;
};
Box Placed(Vec3 center, Vec3 size, float yaw = 0.0f) {
    return {platform::gl::Trs(center, Quat::Euler(0, yaw, 0), Vec3::One()), {size * -0.5f, size * 0.5f}};
}

int ShutCells(const ScreenCoverage& s) {
    int n = 0;
    for (int r = 0; r < ScreenCoverage::kRows; ++r) {
        for (int c = 0; c < ScreenCoverage::kColumns; ++c) n += s.Shut(c, r) ? 1 : 0;
    }
    return n;
}

struct CoverCase {
    std::string name;
    Camera camera;
    Box box;
    bool allShut;
    bool noneShut;
};

TEST(ScreenCoverage, ShutsTheCellsAnOpaqueBoxFillsInFrontOfTheFarPlane) {
    constexpr int kAll = ScreenCoverage::kColumns * ScreenCoverage::kRows;
    const std::vector<CoverCase> cases = {
        {"ground under a camera looking down", Looking(0), Placed({0, -0.5f, 0}, {100, 1, 100}), true, false},
        {"turned ground under a tilted camera", Looking(35), Placed({0, -0.5f, 10}, {100, 1, 100}, 30), true, false},
        {"ground mirrored by its matrix", Looking(0),
         {platform::gl::Trs({0, -0.5f, 0}, Quat::Identity(), {-1, 1, 1}), {{-50, -0.5f, -50}, {50, 0.5f, 50}}}, true,
         false},
        {"a crate", Looking(0), Placed({0, 0.5f, 0}, {1, 1, 1}), false, true},
        {"ground beyond half the far distance", Looking(0, 18.0f), Placed({0, -0.5f, 0}, {100, 1, 100}), false, true},
        {"the camera inside the box", Looking(0), Placed({0, 5, 0}, {100, 30, 100}), false, true},
        {"a box top within the near plane's reach", Looking(0), Placed({0, 4.9f, 0}, {100, 10, 100}), false, true},
        {"a tilted camera seeing past the ground's far edge", Looking(60), Placed({0, -0.5f, 0}, {40, 1, 40}), false,
         false},
    };
    for (const CoverCase& c : cases) {
        ScreenCoverage s;
        s.Begin(c.camera.view, c.camera.viewProj, 540, 960);
        const int filled = s.AddBox(c.box.world, c.box.bounds);
        const int shut = ShutCells(s);
        EXPECT_EQ(filled, shut) << c.name;  // what the renderer tells large boxes by
        if (c.allShut) {
            EXPECT_EQ(shut, kAll) << c.name;
            EXPECT_TRUE(s.Open().empty()) << c.name;
        } else if (c.noneShut) {
            EXPECT_EQ(shut, 0) << c.name;
            const platform::gl::PixelRect open = s.Open();
            EXPECT_EQ(open.x, 0) << c.name;
            EXPECT_EQ(open.y, 0) << c.name;
            EXPECT_EQ(open.width, 540) << c.name;
            EXPECT_EQ(open.height, 960) << c.name;
        } else {
            EXPECT_GT(shut, 0) << c.name;
            EXPECT_LT(shut, kAll) << c.name;
        }
    }
}

// The box in the right half of the view: the left half stays open, with the cell the box's
// edge runs through, and the open rectangle ends on a cell edge widened by a pixel.
TEST(ScreenCoverage, TheOpenRectangleBoundsEveryCellNotWhollyFilled) {
    const Camera cam = Looking(0);
    ScreenCoverage s;
    s.Begin(cam.view, cam.viewProj, 540, 960);
    s.AddBox(platform::gl::Trs({50.3f, -0.5f, 0}, Quat::Identity(), Vec3::One()), {{-50, -0.5f, -50}, {50, 0.5f, 50}});
    // Left edge of the box at x = 0.3 in the world: screen x = 270 + 0.3 / (10.5 tan30 * 0.5625) * 270.
    const float edge = 270.0f + 0.3f / (10.5f * std::tan(30.0f * core::kDegToRad) * 540.0f / 960.0f) * 270.0f;
    const int edgeColumn = static_cast<int>(edge / 45.0f);
    for (int r = 0; r < ScreenCoverage::kRows; ++r) {
        for (int c = 0; c < ScreenCoverage::kColumns; ++c) EXPECT_EQ(s.Shut(c, r), c > edgeColumn) << c << ", " << r;
    }
    const platform::gl::PixelRect open = s.Open();
    EXPECT_EQ(open.x, 0);
    EXPECT_EQ(open.width, (edgeColumn + 1) * 45 + 1);
    EXPECT_EQ(open.height, 960);
}

// Wherever a cell is shut, rays through points all over it meet the box (an independent
// world-space test against the turned box's faces) between the near and the far plane.
TEST(ScreenCoverage, EveryRayThroughAShutCellMeetsTheBox) {
    const Camera cam = Looking(50);
    const Vec3 center{3, -1, 14}, size{16, 2, 30};
    const float yaw = 25.0f;
    ScreenCoverage s;
    s.Begin(cam.view, cam.viewProj, 540, 960);
    const Box box = Placed(center, size, yaw);
    s.AddBox(box.world, box.bounds);
    ASSERT_GT(ShutCells(s), 0);

    const Quat turn = Quat::Euler(0, yaw, 0);
    const Vec3 axes[3] = {turn * Vec3::Right(), turn * Vec3::Up(), turn * Vec3::Forward()};
    const float half[3] = {size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
    auto enters = [&](Vec3 dir) {  // depth where the ray enters the box, or -1
        float enter = 0.0f, leave = 1e9f;
        for (int a = 0; a < 3; ++a) {
            const float o = Vec3::Dot(cam.view.position - center, axes[a]), d = Vec3::Dot(dir, axes[a]);
            float t0 = (-half[a] - o) / d, t1 = (half[a] - o) / d;
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
        }
        return enter <= leave ? enter : -1.0f;
    };
    const float hx = cam.view.tanHalfFov * cam.view.aspect, hy = cam.view.tanHalfFov;
    for (int r = 0; r < ScreenCoverage::kRows; ++r) {
        for (int c = 0; c < ScreenCoverage::kColumns; ++c) {
            if (!s.Shut(c, r)) continue;
            for (int i = 0; i <= 4; ++i) {
                for (int j = 0; j <= 4; ++j) {
                    const float x = -1.0f + 2.0f * (static_cast<float>(c) + i / 4.0f) / ScreenCoverage::kColumns;
                    const float y = -1.0f + 2.0f * (static_cast<float>(r) + j / 4.0f) / ScreenCoverage::kRows;
                    const Vec3 dir = cam.view.forward + cam.view.right * (x * hx) + cam.view.up * (y * hy);
                    const float depth = enters(dir);
                    EXPECT_GE(depth, cam.view.nearPlane) << "cell " << c << ", " << r;
                    EXPECT_LE(depth, cam.view.farPlane) << "cell " << c << ", " << r;
                }
            }
        }
    }
}

}  // namespace
