/*
 * Runs the camera's HidingObjectsManager and the AutoHidingObject components on scenery through
 * whole frames, then checks which material each renderer ends up with. Build sets up the scene,
 * and FindAutoHidingObjects must follow before an occluder can react. After that a frame casts the
 * ray, a hit swaps in a faded copy of the material, and a frame without a hit makes it opaque
 * again. Tests move the wall by 20 units to take it off the ray. The last test switches a bare
 * material between its two modes and needs no scene.
 */
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "support/LogCapture.h"
#include "world/AutoHidingObject.h"
#include "world/HidingObjectsManager.h"
#include "world/MaterialExtensions.h"

namespace {

using core::Rgba;
using core::Vec3;

// The alpha of 0.5 differs from both the faded 0.15 and the opaque 1.0, so a test can tell which
// of the three a renderer shows.
constexpr Rgba kWall{0.5f, 0.5f, 0.5f, 0.5f};

class Occluders : public world_test::WorldFixture {
protected:
    // The camera's manager looks along +z from (0, 0, -10); the "wall" stands on the ray.
    void Build(engine::Scene& s) {
        manager = &MainCamera(s).gameObject().AddComponent<arena::HidingObjectsManager>();
        // Wall and twin get the same material instance, so a fade written into it instead of into
        // a copy would show on the twin too.
        shared = Solid(kWall);
        wall = &Block(s, "Wall", {0, 0, 0}, {4, 4, 1}, shared);
        wall->AddComponent<arena::AutoHidingObject>();
        twin = &Block(s, "Twin", {10, 0, 0}, {1, 1, 1}, shared);  // same material, off the ray
    }
    // Usable only after Build has run, since `wall` is null before that.
    arena::AutoHidingObject& WallFader() { return *wall->GetComponent<arena::AutoHidingObject>(); }
    // Goes through sharedMaterial(), so the result can be compared by address with `shared`.
    const engine::Material& MaterialOf(engine::GameObject& o) {
        return *o.GetComponent<engine::MeshRenderer>()->sharedMaterial();
    }

    // The object pointers do not own anything: they point into the loaded scene and are null until
    // Build has run.
    arena::HidingObjectsManager* manager = nullptr;
    std::shared_ptr<engine::Material> shared;
    engine::GameObject* wall = nullptr;
    engine::GameObject* twin = nullptr;
};

TEST_F(Occluders, NothingFadesUntilTheSceneRegistersTheOccluders) {
    Load([&](engine::Scene& s) { Build(s); });
    // The wall stands on the ray during both frames, so only the missing registration keeps it
    // solid.
    driver.Frames(2);
    EXPECT_FALSE(WallFader().IsHidden());
    manager->FindAutoHidingObjects();
    // One, not two: the twin carries no AutoHidingObject.
    EXPECT_EQ(manager->registered().size(), 1u);
    driver.Frame();
    EXPECT_TRUE(WallFader().IsHidden());
}

TEST_F(Occluders, AnOccluderOnTheRayFadesOnItsOwnCopyAndComesBackOpaqueInTheFrameItLeaves) {
    Load([&](engine::Scene& s) { Build(s); });
    manager->FindAutoHidingObjects();
    driver.Frame();
    ASSERT_TRUE(WallFader().IsHidden());
    EXPECT_EQ(MaterialOf(*wall).shader, WallFader().m_fadeShader);
    // The fade sets the alpha instead of scaling it: 0.5 scaled by 0.15 would give 0.075.
    EXPECT_FLOAT_EQ(MaterialOf(*wall).color.a, 0.15f);
    EXPECT_FLOAT_EQ(MaterialOf(*wall).color.r, 0.5f);
    EXPECT_FLOAT_EQ(shared->color.a, 0.5f);  // the shared material and the twin are untouched
    EXPECT_EQ(&MaterialOf(*twin), shared.get());

    // The wall is 4 high, so it now spans y 18 to 22 while the ray runs along y 0.
    wall->transform().SetPosition({0, 20, 0});
    driver.Frame(0.02);  // a physics step takes the moved wall along
    EXPECT_FALSE(WallFader().IsHidden());
    EXPECT_EQ(MaterialOf(*wall).shader, "Standard");
    EXPECT_FLOAT_EQ(MaterialOf(*wall).color.a, 1.0f);  // not the 0.5 it had before

    // Shown already: later frames off the ray change nothing (an alpha set meanwhile stays),
    // and the next time on the ray fades it and brings it back again.
    wall->GetComponent<engine::MeshRenderer>()->material().color.a = 0.3f;
    driver.Frame(0.02);
    EXPECT_FLOAT_EQ(MaterialOf(*wall).color.a, 0.3f);
    wall->transform().SetPosition({0, 0, 0});
    driver.Frame(0.02);
    ASSERT_TRUE(WallFader().IsHidden());
    wall->transform().SetPosition({0, 20, 0});
    driver.Frame(0.02);
    // The alpha was 0.3 when the second fade began, and the wall still comes back at 1.0: the
    // earlier value is not restored.
    EXPECT_FLOAT_EQ(MaterialOf(*wall).color.a, 1.0f);
}

// A hit counts for the occluder on the collider's own object or on the object of its rigid body.
// Being a parent of the collider is not enough, which the tree and the kiosk show side by side.
TEST_F(Occluders, OnlyHitsOnTheOccludersOwnObjectOrItsBodyCount) {
    engine::GameObject* childCollider = nullptr;
    engine::GameObject* withBody = nullptr;
    Load([&](engine::Scene& s) {
        Build(s);
        wall->transform().SetPosition({0, 20, 0});  // out of the way
        // An occluder whose collider sits on a child without a body: never on the ray.
        engine::GameObject& tree = s.CreateObject("Tree");
        tree.AddComponent<engine::MeshFilter>().mesh = std::make_shared<engine::Mesh>(engine::MakeBox({1, 1, 1}));
        tree.AddComponent<engine::MeshRenderer>().SetMaterial(Solid(Rgba::White()));
        tree.AddComponent<arena::AutoHidingObject>();
        childCollider = &s.CreateObject("Trunk", &tree);
        childCollider->AddComponent<engine::BoxCollider>();
        // The same, but the occluder's object carries the rigid body the collider belongs to.
        engine::GameObject& kiosk = s.CreateObject("Kiosk");
        // Seen from the camera the kiosk stands behind the trunk, so expecting it to be hidden
        // also requires that the ray does not stop at the first collider.
        kiosk.transform().SetPosition({0, 0, 3});
        kiosk.AddComponent<engine::MeshFilter>().mesh = std::make_shared<engine::Mesh>(engine::MakeBox({1, 1, 1}));
        kiosk.AddComponent<engine::MeshRenderer>().SetMaterial(Solid(Rgba::White()));
        // Kinematic, so gravity cannot pull the kiosk off the ray during the frame.
        kiosk.AddComponent<engine::Rigidbody>().SetKinematic(true);
        kiosk.AddComponent<arena::AutoHidingObject>();
        s.CreateObject("Walls", &kiosk).AddComponent<engine::BoxCollider>();
        withBody = &kiosk;
    });
    manager->FindAutoHidingObjects();
    driver.Frame();
    EXPECT_FALSE(childCollider->transform().parent()->gameObject().GetComponent<arena::AutoHidingObject>()->IsHidden());
    EXPECT_TRUE(withBody->GetComponent<arena::AutoHidingObject>()->IsHidden());
}

TEST_F(Occluders, WithoutARendererOfItsOwnAnOccluderFadesItsActiveDescendants) {
    engine::GameObject* building = nullptr;
    Load([&](engine::Scene& s) {
        Build(s);
        engine::GameObject& b = s.CreateObject("Building");
        // Switched off on purpose: Building has no renderer, and the test expects the fader to
        // turn the flag on by itself. The children are attached only after this line, so the fader
        // has to collect them later than AddComponent.
        b.AddComponent<arena::AutoHidingObject>().m_proccessChildren = false;
        Block(s, "Floor", {20, 0, 0}, {1, 1, 1}, shared).transform().SetParent(&b.transform());
        Block(s, "Roof", {20, 2, 0}, {1, 1, 1}, shared).transform().SetParent(&b.transform());
        engine::GameObject& off = Block(s, "Scaffold", {20, 4, 0}, {1, 1, 1}, shared);
        off.transform().SetParent(&b.transform());
        off.SetActive(false);
        building = &b;
    });
    const auto& fader = *building->GetComponent<arena::AutoHidingObject>();
    EXPECT_TRUE(fader.m_proccessChildren);
    // Floor and Roof count; Scaffold is inactive and is left out.
    EXPECT_EQ(fader.renderers().size(), 2u);
}

TEST_F(Occluders, TwoHitsOnOneOccluderHideItOnce) {
    Load([&](engine::Scene& s) {
        Build(s);
        // The offset lies along the ray's own direction, so one cast meets both colliders of the
        // wall.
        wall->AddComponent<engine::BoxCollider>().SetCenter({0, 0, 2});  // a second collider of the wall
    });
    manager->FindAutoHidingObjects();
    driver.Frame();
    ASSERT_TRUE(WallFader().IsHidden());
    // Hidden already: a later hit changes nothing (an alpha set meanwhile stays).
    wall->GetComponent<engine::MeshRenderer>()->material().color.a = 0.3f;
    driver.Frame();
    EXPECT_FLOAT_EQ(MaterialOf(*wall).color.a, 0.3f);
}

TEST_F(Occluders, AFadeShaderThatIgnoresTheAlphaIsReportedOnceNamingTheObject) {
    // Created before the scene is loaded, so a report made while loading would be counted as well.
    testing_support::LogCapture capture;
    Load([&](engine::Scene& s) {
        Build(s);
        WallFader().m_fadeShader = "Standard";
    });
    manager->FindAutoHidingObjects();
    driver.Frames(3);
    // Leaving the ray and returning starts a second fade, so the single message expected below
    // holds across fades and not just across frames.
    wall->transform().SetPosition({0, 20, 0});
    driver.Frame(0.02);
    wall->transform().SetPosition({0, 0, 0});
    driver.Frame(0.02);
    EXPECT_EQ(capture.Count(core::LogLevel::Error, "Wall (AutoHidingObject): fade shader 'Standard'"), 1);
}

TEST(MaterialExtensions, SwitchesBlendingDepthWritesKeywordsAndQueueBothWays) {
    engine::Material m;
    // Switched on beforehand so that ToFadeMode has a keyword to switch off; otherwise the check
    // below would pass without any work being done.
    m.EnableKeyword("_ALPHATEST_ON");
    arena::MaterialExtensions::ToFadeMode(m);
    EXPECT_EQ(m.GetTag("RenderType"), "Transparent");
    EXPECT_EQ(m.GetInt("_SrcBlend"), 5);
    EXPECT_EQ(m.GetInt("_DstBlend"), 10);
    EXPECT_EQ(m.GetInt("_ZWrite"), 0);
    EXPECT_FALSE(m.IsKeywordEnabled("_ALPHATEST_ON"));
    EXPECT_TRUE(m.IsKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_EQ(m.renderQueue, 3000);
    arena::MaterialExtensions::ToOpaqueMode(m);
    // The fallback "none" comes back only if the material has no RenderType of its own, so this
    // shows that the tag was cleared and not replaced.
    EXPECT_EQ(m.GetTag("RenderType", "none"), "none");
    EXPECT_EQ(m.GetInt("_SrcBlend"), 1);
    EXPECT_EQ(m.GetInt("_DstBlend"), 0);
    EXPECT_EQ(m.GetInt("_ZWrite"), 1);
    EXPECT_FALSE(m.IsKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_EQ(m.renderQueue, -1);
}

}  // namespace
