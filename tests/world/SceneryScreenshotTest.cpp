// The renderer features the scenery needs, drawn by the GL renderer on SDL's offscreen driver
// and read back: a fading occluder, a material switched between fade and opaque blending, and
// a skinned mesh drawn where its bones put it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "WorldFixture.h"
#include "core/Notice.h"
#include "engine/render/Presentation.h"
#include "platform/GlRenderer.h"
#include "platform/PlatformUnavailable.h"
#include "platform/Window.h"
#include "world/AutoHidingObject.h"
#include "world/HidingObjectsManager.h"
#include "world/MaterialExtensions.h"

namespace {

using core::Rgba;

// Opaque and unlit, so that only the fade can mix the wall's colour with the one behind it.
constexpr Rgba kWall{0.5f, 0.5f, 0.5f, 1.0f};
constexpr Rgba kPlayer{0.9f, 0.1f, 0.1f, 1.0f};

class SceneryScreenshot : public world_test::WorldFixture {
protected:
    void SetUp() override {
        // An existing SDL_VIDEODRIVER is kept, because the last argument is 0.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        platform::WindowOptions options;
        options.width = 90;
        options.height = 160;
        options.vsync = false;
        try {
            window = std::make_unique<platform::Window>(options);
        } catch (const platform::PlatformUnavailable& e) {
            // Leaves SetUp at once, with `renderer` still null; TearDown relies on that to know
            // that nothing was registered.
            GTEST_SKIP() << "no GL context can be created here: " << e.what();
        }
        core::Notice::Clear();  // a failure reported by an earlier test would be drawn over the frame
        renderer = std::make_unique<platform::GlRenderer>();
        driver.runtime.AddSystem(*renderer);
    }
    void TearDown() override {
        // The renderer is destroyed before the base fixture's runtime, which must not keep a
        // reference to it.
        if (renderer) driver.runtime.RemoveSystem(*renderer);
    }
    // Reads the pixel where the main camera shows a world point. The point has to be inside the
    // view, as the index is not clamped, and the frame must have been drawn already.
    Rgba At(core::Vec3 world) {
        const core::Vec3 p = engine::Camera::main()->WorldToScreenPoint(world);
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        renderer->ReadPixels(rgba, w, h);
        // The projected position serves as column and row without scaling, which needs the
        // camera's screen and the frame to have the same size and the same direction of y.
        const auto x = static_cast<std::size_t>(p.x), y = static_cast<std::size_t>(p.y);
        const std::uint8_t* px = rgba.data() + (y * static_cast<std::size_t>(w) + x) * 4;
        return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, 1.0f};
    }
    Rgba Centre() { return At({0, 0, 0}); }
    engine::Camera& BlackCamera(engine::Scene& s) {
        engine::Camera& cam = MainCamera(s);
        cam.clearFlags = engine::CameraClearFlags::SolidColor;
        cam.backgroundColor = Rgba::Black();
        return cam;
    }
    // Allows three steps of an 8-bit channel for rounding; alpha is not compared.
    static void ExpectColor(Rgba got, Rgba want, const char* where) {
        EXPECT_NEAR(got.r, want.r, 3.0f / 255.0f) << where;
        EXPECT_NEAR(got.g, want.g, 3.0f / 255.0f) << where;
        EXPECT_NEAR(got.b, want.b, 3.0f / 255.0f) << where;
    }

    // Declared before the renderer and so destroyed after it.
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::GlRenderer> renderer;
};

TEST_F(SceneryScreenshot, TheWallOnTheLineOfSightIsDrawnFadedOverTheCharacterAndSolidAfter) {
    arena::HidingObjectsManager* manager = nullptr;
    engine::GameObject* wall = nullptr;
    Load([&](engine::Scene& s) {
        manager = &BlackCamera(s).gameObject().AddComponent<arena::HidingObjectsManager>();
        Block(s, "Player", {0, 0, 5}, {3, 3, 1}, Solid(kPlayer, "Unlit/Color"));
        wall = &Block(s, "Wall", {0, 0, 0}, {4, 4, 1}, Solid(kWall, "Unlit/Color"));
        wall->AddComponent<arena::AutoHidingObject>().m_fadeShader = "Unlit/Transparent";
    });
    driver.Frame(0.02);
    ExpectColor(Centre(), kWall, "not registered yet: the wall hides the character");

    manager->FindAutoHidingObjects();
    driver.Frame(0.02);
    // With a fade alpha of 0.15 the result is about (0.84, 0.16, 0.16), mostly the character.
    ExpectColor(Centre(), Rgba::Lerp(kPlayer, kWall, 0.15f), "faded: the character shows through");

    // The wall begins 9.5 units from the camera.
    manager->m_distance = 5.0f;  // the wall now lies beyond the ray's reach
    driver.Frame(0.02);
    ExpectColor(Centre(), kWall, "off the ray: solid again");
}

TEST_F(SceneryScreenshot, AMaterialInFadeModeIsBlendedAndBackInOpaqueModeIsSolid) {
    engine::GameObject* glass = nullptr;
    Load([&](engine::Scene& s) {
        BlackCamera(s);
        Block(s, "Player", {0, 0, 5}, {3, 3, 1}, Solid(kPlayer, "Unlit/Color"));
        // The alpha of 0.5 has no effect until the material is switched to fade mode, and it stays
        // set through both switches.
        glass = &Block(s, "Glass", {0, 0, 0}, {4, 4, 1}, Solid({0.5f, 0.5f, 0.5f, 0.5f}, "Unlit/Color"));
    });
    engine::Material& m = glass->GetComponent<engine::MeshRenderer>()->material();
    arena::MaterialExtensions::ToFadeMode(m);
    driver.Frame(0.02);
    // Half of each colour: (0.7, 0.3, 0.3).
    ExpectColor(Centre(), Rgba::Lerp(kPlayer, kWall, 0.5f), "fade mode: blended by its alpha");
    arena::MaterialExtensions::ToOpaqueMode(m);
    driver.Frame(0.02);
    // Blending that was still on would let the red block through at the centre.
    ExpectColor(Centre(), kWall, "opaque mode: solid whatever its alpha");
}

TEST_F(SceneryScreenshot, ASkinnedMeshIsDrawnWhereItsBoneHasMovedIt) {
    engine::Transform* bone = nullptr;
    Load([&](engine::Scene& s) {
        BlackCamera(s);
        engine::GameObject& figure = s.CreateObject("Figure");
        bone = &s.CreateObject("Bone", &figure).transform();
        auto& r = s.CreateObject("Skin", &figure).AddComponent<engine::SkinnedMeshRenderer>();
        auto mesh = std::make_shared<engine::Mesh>(engine::MakeQuad({1, 1}));
        // The new entries are value-initialised, and every vertex needs one.
        mesh->boneWeights.resize(mesh->positions.size());  // all on bone 0, weight 1
        // An identity bind pose takes the vertices as already being in the bone's space, so the
        // quad follows the bone's position exactly.
        mesh->bindposes = {core::Matrix4x4::Identity()};
        r.sharedMesh = mesh;
        r.bones = {bone};
        r.SetMaterial(Solid(kPlayer, "Unlit/Color"));
    });
    driver.Frame(0.02);
    ExpectColor(Centre(), kPlayer, "at the bind pose");
    // The quad is 1 x 1, so it now covers x 1.5 to 2.5 and y 0.5 to 1.5 and no longer reaches the
    // origin.
    bone->SetLocalPosition({2, 1, 0});
    driver.Frame(0.02);
    ExpectColor(Centre(), Rgba::Black(), "the bone moved the mesh away");
    // Checking the new place as well rules out that the mesh simply stopped being drawn.
    ExpectColor(At({2, 1, 0}), kPlayer, "to where the bone is");
}

}  // namespace
