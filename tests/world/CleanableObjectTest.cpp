/*
 * Casts rays from the main camera at a textured quad and counts the pixels that cleaning turns
 * from the dirty colour to the clean one. Surface builds the quad with flat-coloured textures, so
 * any pixel equal to kClean has been cleaned and areas can be counted directly. Giving all
 * vertices one texture coordinate lets a ray through the screen centre land on a chosen spot of
 * the image. The tests run a frame between Load and the first cleaning, since the component
 * prepares its working texture on start. The remaining tests cover the completion event, pointer
 * input, reach and rejected textures.
 */
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "engine/physics/MeshCollider.h"
#include "support/LogCapture.h"
#include "world/CleanableObject.h"

namespace {

using core::Rgba;
using core::Vec2;

constexpr Rgba kClean{1, 1, 1, 1};
constexpr Rgba kDirty{0.4f, 0.3f, 0.1f, 1};
constexpr Vec2 kCentre{540, 960};  // where the camera sees the surface's middle
constexpr int kSurfaceLayer = 8;

class Cleanable : public world_test::WorldFixture {
protected:
    /// A 2 x 2 quad at the origin facing the camera. With `uv` set, every vertex carries that
    /// texture coordinate, so any hit reports it (corners and edges without aiming at them).
    arena::CleanableObject& Surface(engine::Scene& s, int cleanW, int cleanH, int dirtyW, int dirtyH,
                                    const Vec2* uv = nullptr) {
        MainCamera(s);
        auto mesh = std::make_shared<engine::Mesh>(engine::MakeQuad({2, 2}));
        if (uv != nullptr) mesh->uvs.assign(mesh->positions.size(), *uv);
        engine::GameObject& o = s.CreateObject("Mud");
        o.SetLayer(kSurfaceLayer);
        o.AddComponent<engine::MeshFilter>().mesh = mesh;
        o.AddComponent<engine::MeshRenderer>();
        // The collider holds the same mesh object as the filter, so texture coordinates rewritten
        // through it later change where a hit lands.
        o.AddComponent<engine::MeshCollider>().SetSharedMesh(mesh);
        auto& c = o.AddComponent<arena::CleanableObject>();
        // The tint differs from the dirty material's white, so the set-up test can tell which of
        // the two colours ends up on the renderer.
        c.m_initMaterial = Solid(Rgba{0.9f, 0.9f, 1.0f, 1.0f});
        c.m_initMaterial->mainTexture = world_test::Filled(cleanW, cleanH, kClean);
        c.m_dirtyMaterial = Solid(Rgba::White());
        c.m_dirtyMaterial->mainTexture = world_test::Filled(dirtyW, dirtyH, kDirty);
        return c;
    }
    // Both bounds are inclusive and must lie inside the texture; the colour is compared exactly,
    // so a partly blended pixel would not count.
    static int CleanPixelsIn(const engine::Texture& t, int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int x = x0; x <= x1; ++x) {
            for (int y = y0; y <= y1; ++y) n += t.GetPixel(x, y) == kClean ? 1 : 0;
        }
        return n;
    }
};

TEST_F(Cleanable, SetUpShowsACopyOfTheDirtyImageOnTheRenderersOwnMaterial) {
    arena::CleanableObject* c = nullptr;
    // Unequal sides, 16 by 8, would expose a mix-up of width and height.
    Load([&](engine::Scene& s) { c = &Surface(s, 16, 8, 16, 8); });
    driver.Frame();
    auto* r = c->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(r->HasOwnMaterial());
    EXPECT_EQ(r->sharedMaterial()->mainTexture, c->dirtyTexture());
    EXPECT_NE(c->dirtyTexture(), c->m_dirtyMaterial->mainTexture);  // the asset stays dirty for the next round
    EXPECT_EQ(c->dirtyTexture()->width, 16);
    EXPECT_EQ(c->pixelCount(), 16 * 8);
    EXPECT_EQ(c->dirtyTexture()->GetPixel(3, 3), c->m_dirtyMaterial->mainTexture->GetPixel(3, 3));
    EXPECT_EQ(r->sharedMaterial()->color, c->m_initMaterial->color);  // the clean look's colour
}

struct SquareCase {
    const char* name;
    Vec2 uv;
    int x0, x1, y0, y1;  // the cleaned square, inclusive
};

class CleanedSquare : public Cleanable, public ::testing::WithParamInterface<SquareCase> {};

// The square runs from 4 pixels below the hit pixel to 3 above it. In the middle, 0.5 * 100 = 50
// gives 46..53; at the corner, -4..3 is cut to 0..3; at the right edge, 96..103 is cut to 96..99.
TEST_P(CleanedSquare, IsTwoRadiiWideAndClippedAtTheEdges) {
    const SquareCase& k = GetParam();
    arena::CleanableObject* c = nullptr;
    Load([&](engine::Scene& s) { c = &Surface(s, 100, 100, 100, 100, &k.uv); });
    driver.Frame();
    c->CleanPixels(kCentre);
    // The bounds are inclusive, hence the + 1: the corner has 4 * 4 = 16 pixels and the right edge
    // 4 * 8 = 32.
    const int area = (k.x1 - k.x0 + 1) * (k.y1 - k.y0 + 1);
    EXPECT_EQ(c->cleanedPixelsCount(), area);
    const engine::Texture& t = *c->dirtyTexture();
    EXPECT_EQ(CleanPixelsIn(t, k.x0, k.x1, k.y0, k.y1), area);
    EXPECT_EQ(CleanPixelsIn(t, 0, 99, 0, 99), area);  // nothing outside the square
}

INSTANTIATE_TEST_SUITE_P(Table, CleanedSquare,
                         ::testing::Values(SquareCase{"Corner", {0, 0}, 0, 3, 0, 3},
                                           SquareCase{"RightEdge", {1, 0.5f}, 96, 99, 46, 53},
                                           SquareCase{"Middle", {0.5f, 0.5f}, 46, 53, 46, 53}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Cleanable, ASecondPassOverTheSameSpotCountsNothingButStillUploads) {
    arena::CleanableObject* c = nullptr;
    Load([&](engine::Scene& s) { c = &Surface(s, 100, 100, 100, 100); });
    driver.Frame();
    c->CleanPixels(kCentre);
    // A full square away from the edges is 8 * 8 = 64 pixels.
    EXPECT_EQ(c->cleanedPixelsCount(), 64);
    const auto version = c->dirtyTexture()->version;
    c->CleanPixels(kCentre);
    EXPECT_EQ(c->cleanedPixelsCount(), 64);
    // The version number stands for uploads: it rises by one although no pixel changed, while the
    // count ignores pixels that were already clean.
    EXPECT_EQ(c->dirtyTexture()->version, version + 1);
}

TEST_F(Cleanable, ThePassThatReachesTheThresholdRaisesTheEventInsteadOfUploading) {
    int raised = 0;
    const auto sub = arena::CleanableObject::OnCleaningCompleted.Subscribe([&] { ++raised; });
    arena::CleanableObject* c = nullptr;
    // On the 20 x 10 image these hit x = 6 and x = 14, so the squares cover x 2..9 and 10..17.
    // They touch without overlapping, and both take y 1..8, so each pass adds a full 64 pixels.
    const Vec2 left{0.3f, 0.5f}, right{0.7f, 0.5f};
    Load([&](engine::Scene& s) { c = &Surface(s, 20, 10, 20, 10, &left); });
    c->m_cleaningThreshold = 0.6f;  // 120 of 200 pixels
    driver.Frame();
    c->CleanPixels(kCentre);  // 64: below
    EXPECT_EQ(raised, 0);
    auto mesh = c->GetComponent<engine::MeshCollider>()->sharedMesh();
    mesh->uvs.assign(mesh->positions.size(), right);  // aim at another spot
    // Taken after the first pass, which did upload, so the comparison below concerns the
    // completing pass alone.
    const auto version = c->dirtyTexture()->version;
    c->CleanPixels(kCentre);  // x 10..17: 128 in all
    EXPECT_EQ(c->cleanedPixelsCount(), 128);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(c->dirtyTexture()->version, version);  // not uploaded
    c->CleanPixels(kCentre);                         // clean enough: raised again on every pass
    EXPECT_EQ(raised, 2);
    // The event is static and the handler refers to a local variable, so it must be removed before
    // the test returns.
    arena::CleanableObject::OnCleaningCompleted.Unsubscribe(sub);
}

TEST_F(Cleanable, HoldingThePointerAnywhereCleansUnderTheAimMarker) {
    arena::CleanableObject* c = nullptr;
    Load([&](engine::Scene& s) {
        c = &Surface(s, 100, 100, 100, 100);
        engine::GameObject& aim = s.CreateObject("Aim");
        // The marker's position is read as screen pixels, not world units, which is why it can
        // take kCentre directly.
        aim.transform().SetPosition({kCentre.x, kCentre.y, 0});
        c->m_useAim = true;
        c->m_aim = &aim.transform();
    });
    driver.Frame();
    driver.input.MouseDown(0, {10, 10});  // off the surface
    driver.Frame();
    // The pointer itself is off the surface, so these 64 pixels can only come from the marker's
    // position.
    EXPECT_EQ(c->cleanedPixelsCount(), 64);
    driver.input.MouseUp(0, {10, 10});
    driver.Frames(2);
    EXPECT_EQ(c->cleanedPixelsCount(), 64);  // released: no more cleaning
}

TEST_F(Cleanable, ARayThatMissesOrRunsOutOfReachCleansNothing) {
    arena::CleanableObject* c = nullptr;
    Load([&](engine::Scene& s) { c = &Surface(s, 100, 100, 100, 100); });
    driver.Frame();
    // This ray leaves near the screen corner and passes beside the quad.
    c->CleanPixels({10, 10});
    c->m_maxDistance = 5.0f;  // the surface is 9.7 units from the near plane
    // Aimed at the middle again, so the shortened reach alone is what stops this pass.
    c->CleanPixels(kCentre);
    EXPECT_EQ(c->cleanedPixelsCount(), 0);
}

struct BadCase {
    const char* name;
    int cleanW, cleanH, dirtyW, dirtyH;
    bool unreadable;
    const char* message;
};

class BadSurface : public Cleanable, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSurface, IsAConfigurationErrorNamingTheObjectAndTheRoundGoesOn) {
    const BadCase& k = GetParam();
    testing_support::LogCapture capture;
    arena::CleanableObject* c = nullptr;
    Load([&](engine::Scene& s) {
        c = &Surface(s, k.cleanW, k.cleanH, k.dirtyW, k.dirtyH);
        // Emptying the pixels leaves width and height in place, so the size check still passes and
        // the readability check is the one that fails.
        if (k.unreadable) c->m_dirtyMaterial->mainTexture->pixels.clear();
    });
    // The first frame triggers the error and the second would show a repeat; the exact counts of 1
    // below rely on that.
    driver.Frames(2);
    EXPECT_FALSE(c->enabled());
    EXPECT_EQ(capture.Count(core::LogLevel::Error, "Mud (CleanableObject) Start: "), 1);
    EXPECT_EQ(capture.Count(core::LogLevel::Error, k.message), 1);
    // Presses right on the surface, so a count of 0 shows that the disabled component ignores
    // input.
    driver.input.MouseDown(0, kCentre);
    driver.Frames(2);  // no crash, nothing cleaned
    EXPECT_EQ(c->cleanedPixelsCount(), 0);
}

// Each row breaks one rule: the first differs in width alone, 64 against 32, and the second has
// equal sizes but no pixels.
INSTANTIATE_TEST_SUITE_P(Table, BadSurface,
                         ::testing::Values(BadCase{"DifferentSizes", 64, 64, 32, 64, false, "must be the same size"},
                                           BadCase{"UnreadableDirtyTexture", 64, 64, 64, 64, true,
                                                   "has no readable pixels"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
