// A wall between the camera and a character, drawn by the GL renderer on SDL's offscreen
// driver: solid before the occluders are registered, see-through while the manager's ray
// passes through it, solid again once the ray no longer reaches it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "WorldFixture.h"
#include "engine/render/Presentation.h"
#include "platform/GlRenderer.h"
#include "platform/PlatformUnavailable.h"
#include "platform/Window.h"
#include "world/AutoHidingObject.h"
#include "world/HidingObjectsManager.h"

namespace {

using core::Rgba;

// Both colours are opaque and drawn unlit, so the pixels read back can be compared with these
// values directly.
constexpr Rgba kWall{0.5f, 0.5f, 0.5f, 1.0f};
constexpr Rgba kPlayer{0.9f, 0.1f, 0.1f, 1.0f};

class OccluderScreenshot : public world_test::WorldFixture {
protected:
    void SetUp() override {
        // The last argument 0 keeps a video driver that the environment has already chosen.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        platform::WindowOptions options;
        options.width = 90;
        options.height = 160;
        options.vsync = false;
        try {
            window = std::make_unique<platform::Window>(options);
        } catch (const platform::PlatformUnavailable& e) {
            // The skip returns from SetUp here, so `renderer` stays null and TearDown has to check
            // for that.
            GTEST_SKIP() << "no GL context can be created here: " << e.what();
        }
        renderer = std::make_unique<platform::GlRenderer>();
        driver.runtime.AddSystem(*renderer);
    }
    // The runtime lives in the base fixture and outlives `renderer`, so the system must be taken
    // out before the renderer is destroyed.
    void TearDown() override {
        if (renderer) driver.runtime.RemoveSystem(*renderer);
    }
    Rgba Centre() {
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        renderer->ReadPixels(rgba, w, h);
        // Four bytes per pixel, row by row: in a 90 x 160 frame the centre is pixel 80 * 90 + 45 =
        // 7245, at byte 28980.
        const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(h / 2) * static_cast<std::size_t>(w) + w / 2) * 4;
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
    }
    static void ExpectColor(Rgba got, Rgba want, const char* where) {
        EXPECT_NEAR(got.r, want.r, 3.0f / 255.0f) << where;
        EXPECT_NEAR(got.g, want.g, 3.0f / 255.0f) << where;
        EXPECT_NEAR(got.b, want.b, 3.0f / 255.0f) << where;
    }

    // Members are destroyed in reverse order, so the renderer goes while the window still exists.
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::GlRenderer> renderer;
};

TEST_F(OccluderScreenshot, TheWallOnTheLineOfSightIsDrawnFadedOverTheCharacterAndSolidAfter) {
    arena::HidingObjectsManager* manager = nullptr;
    engine::GameObject* wall = nullptr;
    Load([&](engine::Scene& s) {
        engine::Camera& cam = MainCamera(s);
        cam.clearFlags = engine::CameraClearFlags::SolidColor;
        cam.backgroundColor = Rgba::Black();
        manager = &cam.gameObject().AddComponent<arena::HidingObjectsManager>();
        Block(s, "Player", {0, 0, 5}, {3, 3, 1}, Solid(kPlayer, "Unlit/Color"));
        wall = &Block(s, "Wall", {0, 0, 0}, {4, 4, 1}, Solid(kWall, "Unlit/Color"));
        wall->AddComponent<arena::AutoHidingObject>().m_fadeShader = "Unlit/Transparent";
    });
    driver.Frame(0.02);
    ExpectColor(Centre(), kWall, "not registered yet: the wall hides the character");

    manager->FindAutoHidingObjects();
    driver.Frame(0.02);
    // Red is 0.9 + (0.5 - 0.9) * 0.15 = 0.84, and green and blue are 0.16.
    ExpectColor(Centre(), Rgba::Lerp(kPlayer, kWall, 0.15f), "faded: the character shows through");

    // The wall's near face is at z -0.5, 9.5 units from the camera at z -10.
    manager->m_distance = 5.0f;  // the wall now lies beyond the ray's reach
    driver.Frame(0.02);
    ExpectColor(Centre(), kWall, "off the ray: solid again");
}

}  // namespace
