// The intro and the end screen of the shipped first scene as a player sees them, drawn by the
// real renderer on SDL's offscreen driver at four screen shapes: texts clear of each other,
// every figure readable on its row, nothing half off the screen. Set ARENA_SHOT_DIR to keep
// the frames as PNG files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <stb/stb_image_write.h>

#include "app/Game.h"
#include "characters/CharacterController.h"
#include "characters/EnemyManager.h"
#include "core/Clock.h"
#include "core/Services.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/GlRenderer.h"
#include "platform/PlatformUnavailable.h"
#include "platform/Window.h"
#include "round/DebugMenuWindow.h"
#include "round/GameManager.h"

namespace {

struct ScreenShape {
    const char* name;
    int width, height;
};

struct Box {
    int x0, y0, x1, y1;  // pixels, origin bottom-left, half-open
};

class Screens : public ::testing::TestWithParam<ScreenShape> {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        platform::WindowOptions options;
        options.width = GetParam().width;
        options.height = GetParam().height;
        options.vsync = false;
        try {
            window = std::make_unique<platform::Window>(options);
        } catch (const platform::PlatformUnavailable& e) {
            GTEST_SKIP() << "no GL context can be created here: " << e.what();
        }
        core::Services::Reset();
        engine::Screen::SetResolution(window->pixelWidth(), window->pixelHeight());
        game = std::make_unique<arena::Game>(clock, arena::GameOptions::Scripted());
        renderer = std::make_unique<platform::GlRenderer>();
        game->runtime().AddSystem(*renderer);
        game->LoadScene(0);
        Frames(10);
    }
    void TearDown() override {
        if (game != nullptr) game->runtime().RemoveSystem(*renderer);
        game.reset();
        renderer.reset();
        window.reset();
        core::Services::Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(1.0 / 60.0);
            game->Frame();
        }
    }
    engine::GameObject& At(std::string_view path) {
        engine::Transform* t = nullptr;
        std::size_t start = 0;
        while (start <= path.size()) {
            const std::size_t end = std::min(path.find('/', start), path.size());
            const std::string_view part = path.substr(start, end - start);
            engine::Transform* next = nullptr;
            const auto& candidates = t == nullptr ? game->runtime().scene().RootTransforms() : t->children();
            for (engine::Transform* c : candidates) {
                if (c->gameObject().name() == part) next = c;
            }
            if (next == nullptr) ADD_FAILURE() << "no " << path;
            t = next;
            start = end + 1;
        }
        return t->gameObject();
    }
    Box BoxOf(std::string_view path) {
        const auto c = At(path).GetComponent<engine::RectTransform>()->GetWorldCorners();
        return {static_cast<int>(c[0].x), static_cast<int>(c[0].y), static_cast<int>(c[2].x), static_cast<int>(c[2].y)};
    }
    void Capture(const char* what) {
        renderer->ReadPixels(pixels, width, height);
        if (const char* dir = std::getenv("ARENA_SHOT_DIR")) {
            const std::string file = std::string(dir) + "/" + GetParam().name + "-" + what + ".png";
            stbi_flip_vertically_on_write(1);
            stbi_write_png(file.c_str(), width, height, 4, pixels.data(), width * 4);
        }
    }
    /// Whether the box holds white text: a few pure white pixels (antialiased small digits
    /// have only a few); a figure drawn in the colour of its row, or covered, has none.
    bool HasText(Box b) const {
        const double area = static_cast<double>(b.x1 - b.x0) * (b.y1 - b.y0);
        return Share(b, White) * area >= std::max(6.0, (b.y1 - b.y0) / 4.0);
    }
    /// Share of the box's pixels for which `is(r, g, b)` holds (0..255 channels).
    template <class F> double Share(Box b, F is) const {
        int hits = 0, all = 0;
        for (int y = std::max(b.y0, 0); y < std::min(b.y1, height); ++y) {
            for (int x = std::max(b.x0, 0); x < std::min(b.x1, width); ++x) {
                const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
                hits += is(p[0], p[1], p[2]);
                ++all;
            }
        }
        return all > 0 ? static_cast<double>(hits) / all : 0.0;
    }
    static bool White(int r, int g, int b) { return r > 215 && g > 215 && b > 215; }
    /// Every layout rectangle below `path` that is shown lies on the screen (1 pixel of slack).
    void ExpectOnScreen(std::string_view path) {
        const int w = width, h = height;
        engine::ForEachRectBelow(At(path).transform(), [&](engine::RectTransform& rt) {
            if (!rt.gameObject().activeInHierarchy()) return;
            const auto c = rt.GetWorldCorners();
            EXPECT_TRUE(c[0].x >= -1 && c[0].y >= -1 && c[2].x <= w + 1 && c[2].y <= h + 1)
                << rt.gameObject().Path() << " reaches (" << c[0].x << ", " << c[0].y << ")-(" << c[2].x << ", "
                << c[2].y << ") on a " << w << " x " << h << " screen";
        });
    }

    core::ManualClock clock;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::GlRenderer> renderer;
    std::unique_ptr<arena::Game> game;
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
};

TEST_P(Screens, IntroSaysHowToPlayAndTheWinEndScreenReadsWell) {
    // The intro: how to play, the score and the tap text, each drawn where it stands.
    Capture("intro");
    for (const char* part : {"Canvas/IntroScreen/HowTo", "Canvas/IntroScreen/Text", "Canvas/IntroScreen/Score/Value"}) {
        EXPECT_TRUE(HasText(BoxOf(part))) << part;
    }
    ExpectOnScreen("Canvas/IntroScreen");
    // The parked info banner is wholly off the screen, whatever its shape.
    const Box parked = BoxOf("Canvas/InfoBanner");
    EXPECT_TRUE(parked.x1 <= 0 || parked.x0 >= width)
        << "the parked banner shows at x " << parked.x0 << ".." << parked.x1;
    ExpectOnScreen("Canvas/KillCounterAndTimer");
    // The debug menu, opened and closed again without a change.
    auto* menu = arena::DebugMenuWindow::InScene(game->runtime().scene());
    ASSERT_NE(menu, nullptr);
    menu->Open();
    Frames(20);
    Capture("menu");
    ExpectOnScreen("Canvas/DebugMenu");
    EXPECT_TRUE(HasText(BoxOf("Canvas/DebugMenu/Level/Value")));
    menu->CloseMenu();
    Frames(20);

    // A win: the end screen shows after a second, the reward lands a little later.
    arena::GameManager::Instance()->Unpause();
    Frames(5);
    arena::GameManager::Instance()->OnEnemiesDead();
    Frames(150);
    Capture("end");
    ASSERT_TRUE(At("Canvas/EndScreen").activeInHierarchy());
    ExpectOnScreen("Canvas/EndScreen");
    EXPECT_EQ(At("Canvas/EndScreen/Score/Value").GetComponent<engine::Text>()->text(), "$100");

    // The title is white text with no banner over it; the banner below it is its own green.
    const Box title = BoxOf("Canvas/EndScreen/Title");
    EXPECT_TRUE(HasText(title));
    const auto bannerGreen = [](int r, int g, int b) {
        return r > 52 && r < 82 && g > 145 && g < 175 && b > 56 && b < 86;
    };
    EXPECT_LT(Share(title, bannerGreen), 0.01) << "the win banner covers the title";
    EXPECT_GT(Share(BoxOf("Canvas/EndScreen/Win"), bannerGreen), 0.4);

    // Every row's stars: a gold star and a white figure on a dark chip, whatever the row's colour.
    const engine::Transform& rowsObject = At("Canvas/EndScreen/Rows").transform();
    ASSERT_GT(rowsObject.childCount(), 1);
    for (int i = 1; i <= rowsObject.childCount(); ++i) {
        const std::string row = "Canvas/EndScreen/Rows/Row" + std::to_string(i);
        EXPECT_TRUE(HasText(BoxOf(row + "/Stars/Count"))) << row << ": the star figure is not readable";
        EXPECT_GT(
            Share(BoxOf(row + "/Stars/Icon"), [](int r, int g, int b) { return r > 200 && g > 160 && b < r - 60; }),
            0.2)
            << row << ": no star";
        EXPECT_TRUE(HasText(BoxOf(row + "/Kills/Count"))) << row << ": the kill figure is not readable";
    }
}

// The HUD draws over the world, a bot's badge too; a name that goes under the level panel
// is covered by it, dim enough to leave the panel's figure the only bright text there.
TEST_P(Screens, ABotsNameUnderTheLevelPanelIsCoveredByIt) {
    arena::GameManager::Instance()->Unpause();
    Frames(5);
    engine::Time::SetTimeScale(0.0f);  // a still picture: between two frames only the badge changes
    const Box panel = BoxOf("Canvas/KillCounterAndTimer/Level");
    const int reach = (panel.x1 - panel.x0) / 3;
    // Moves the bot until its name starts a third of the panel's width left of it, level with
    // the middle: the first letters outside the panel, the rest under it.
    engine::Transform& bot = arena::EnemyManager::Instance()->enemies().front()->transform();
    const engine::Transform& name = bot.GetChild(2).GetChild(1);
    const engine::Camera& camera = *engine::Camera::main();
    const core::Vec3 target{static_cast<float>(panel.x0 - reach), (panel.y0 + panel.y1) / 2.0f, 0.0f};
    for (int i = 0; i < 4; ++i) {
        const engine::Ray ray = camera.ScreenPointToRay(target);
        const core::Vec3 at = name.position();
        const core::Vec3 wanted = ray.GetPoint((at.y - ray.origin.y) / ray.direction.y);
        bot.SetPosition(bot.position() + core::Vec3{wanted.x - at.x, 0.0f, wanted.z - at.z});
        Frames(1);
    }
    const core::Vec3 start = camera.WorldToScreenPoint(name.position());
    ASSERT_NEAR(start.x, target.x, 2.0f);
    ASSERT_NEAR(start.y, target.y, 2.0f);

    Capture("badge");
    const std::vector<std::uint8_t> shown = pixels;
    bot.GetChild(2).gameObject().SetActive(false);
    Frames(1);
    Capture("nobadge");
    // The largest change the badge makes to a channel, in the panel's rows left of it and under it.
    const auto change = [&](int x0, int x1) {
        int most = 0;
        for (int y = panel.y0; y < panel.y1; ++y) {
            for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) {
                for (int c = 0; c < 3; ++c) {
                    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4 + c;
                    most = std::max(most, std::abs(shown[i] - pixels[i]));
                }
            }
        }
        return most;
    };
    const int outside = change(panel.x0 - reach, panel.x0 - 1), under = change(panel.x0 + 1, panel.x1);
    ASSERT_GT(outside, 100) << "the name does not show left of the panel";
    EXPECT_LT(under, outside * 45 / 100) << "the name shows through the panel " << under << " of " << outside;
}

INSTANTIATE_TEST_SUITE_P(Shapes, Screens,
                         ::testing::Values(ScreenShape{"Portrait540", 540, 960},
                                           ScreenShape{"Portrait1080", 1080, 1920},
                                           ScreenShape{"Landscape1280", 1280, 720}, ScreenShape{"Small360", 360, 640}),
                         [](const auto& shape) { return std::string(shape.param.name); });

}  // namespace
