// The windowed run as the app drives it: a game on the app's clock, attached, run for a few
// frames with a screenshot at the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/CountingHaptics.h"
#include "core/Notice.h"
#include "core/Services.h"
#include "core/TempFolder.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Presentation.h"
#include "engine/render/Screen.h"
#include "engine/render/TextureLoader.h"
#include "platform/GlRenderer.h"
#include "platform/SdlHaptics.h"
#include "platform/SdlInput.h"
#include "platform/Window.h"
#include "platform/WindowedApp.h"

namespace {

TEST(WindowedApp, RunsTheFramesAskedForAndEndsWithTheScreenshot) {
    // The final 0 keeps a driver already chosen in the environment; otherwise SDL's offscreen
    // driver lets the test run without a display.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    core::TempFolder dir;
    platform::WindowOptions options;
    options.width = 90;
    options.height = 160;
    options.vsync = false;
    options.screenshotPath = dir.path() / "shot.png";
    // This also ends the run: the callback never asks to stop, and the frame count checked at the
    // end rests on this number.
    options.screenshotFrames = 3;
    core::Notice::Clear();  // the store and outbox tests post theirs with no runtime to end them

    int frames = 0;
    // Stays false if RunWindowed never reaches the callback, which tells a machine without a GL
    // context (skipped) from a run that went wrong (failed).
    bool windowed = false;
    const int status = platform::RunWindowed(options, [&](platform::WindowedApp& app) {
        windowed = true;
        engine::Runtime runtime(app.clock());
        engine::Presentation presentation(runtime);
        // Attaching puts the app's haptics, input source and pixel size in place of the defaults,
        // as the next three checks show.
        app.Attach(runtime, presentation);
        EXPECT_EQ(&core::Services::Haptics(), &app.haptics());
        EXPECT_EQ(presentation.input().source(), static_cast<engine::InputSource*>(&app.input()));
        EXPECT_EQ(engine::Screen::width(), app.window().pixelWidth());
        runtime.LoadScene("solid", [](engine::Scene& s) {
            auto& cam = s.CreateObject("Main Camera").AddComponent<engine::Camera>();
            cam.clearFlags = engine::CameraClearFlags::SolidColor;
            cam.backgroundColor = {0.2f, 0.4f, 0.6f, 1.0f};
        });
        const int result = app.Run([&] {
            runtime.RunFrame();
            ++frames;
        });
        // Detach comes before the callback returns, because the runtime and presentation are
        // locals of the callback and die with it.
        app.Detach();
        EXPECT_EQ(&core::Services::Haptics(), &core::Services::DefaultHaptics());
        return result;
    });
    if (!windowed) GTEST_SKIP() << "no GL context can be created here";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(frames, 3);
    const auto shot = engine::LoadTexture(options.screenshotPath.string());
    ASSERT_EQ(shot->width, 90);
    // The centre of the 90 by 160 image. The scene holds nothing but the camera, so this is the
    // clear colour; the 0.01 tolerance covers rounding to 8 bits, where one step is about 0.004.
    const core::Rgba c = shot->GetPixel(45, 80);
    EXPECT_NEAR(c.r, 0.2f, 0.01f);
    EXPECT_NEAR(c.g, 0.4f, 0.01f);
    EXPECT_NEAR(c.b, 0.6f, 0.01f);
}

}  // namespace
