// The gradient backdrop through the real renderer (SDL's offscreen driver): its camera draws
// first, the main camera keeps that colour (it clears only depth) and draws its own objects
// over it, and neither camera draws the other's layer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Presentation.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/ProceduralMesh.h"
#include "hud/GradientBackground.h"
#include "platform/GlRenderer.h"
#include "platform/PlatformUnavailable.h"
#include "platform/Window.h"
#include "support/FrameDriver.h"

namespace {

TEST(BackdropRender, TheGradientFillsTheViewBehindWhatTheMainCameraDraws) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::WindowOptions options;
    options.width = 90;
    options.height = 160;
    options.vsync = false;
    std::unique_ptr<platform::Window> window;
    try {
        window = std::make_unique<platform::Window>(options);
    } catch (const platform::PlatformUnavailable& e) {
        GTEST_SKIP() << "no GL context can be created here: " << e.what();
    }
    engine::Screen::SetResolution(window->pixelWidth(), window->pixelHeight());
    platform::RendererOptions ro;
    ro.msaaSamples = 0;
    platform::GlRenderer renderer(ro);
    testing_support::FrameDriver driver;
    engine::Presentation presentation(driver.runtime);
    driver.runtime.AddSystem(renderer);
    const core::Rgba red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
    driver.runtime.LoadScene("backdrop", [&](engine::Scene& s) {
        engine::GameObject& cam = s.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        // Where the gradient's own camera stands: its quad (at distance 1) would hide the square
        // if the main camera drew the gradient's layer.
        cam.AddComponent<engine::Camera>();
        auto& gradient = cam.AddComponent<arena::GradientBackground>();
        gradient.topColor = red;
        gradient.bottomColor = blue;
        // A green square in the middle of the main camera's view.
        engine::GameObject& square = s.CreateObject("Square");
        square.transform().SetPosition({0, 0, 5});
        square.AddComponent<engine::MeshFilter>().mesh = std::make_shared<engine::Mesh>(engine::MakeQuad({2, 2}));
        auto material = std::make_shared<engine::Material>();
        material->shader = "Unlit/Color";
        material->color = green;
        square.AddComponent<engine::MeshRenderer>().SetMaterial(material);
    });
    driver.Frames(2);
    driver.runtime.RemoveSystem(renderer);
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    renderer.ReadPixels(px, w, h);
    auto at = [&](int x, int y) {
        const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
        return core::Rgba{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    };
    const core::Rgba top = at(w / 2, h - 2), bottom = at(w / 2, 1), middle = at(w / 2, h / 2);
    EXPECT_GT(top.r, 0.9f) << "the gradient's top colour at the top";
    EXPECT_LT(top.b, 0.1f);
    EXPECT_GT(bottom.b, 0.9f) << "its bottom colour at the bottom";
    EXPECT_LT(bottom.r, 0.1f);
    EXPECT_GT(middle.g, 0.9f) << "the main camera's own object over the gradient";
    EXPECT_LT(middle.r, 0.1f);
}

}  // namespace
