// The HUD in a rendered window at a portrait and a landscape size, mid-round with the
// autopilot playing: the screen-edge arrows stay on the screen and off the HUD's panels, and
// the live board's rows stay on the screen, frame after frame; the last frame is written as
// a screenshot.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AutopilotPlayer.h"
#include "app/Game.h"
#include "characters/CharacterController.h"
#include "characters/EnemyManager.h"
#include "characters/FollowingArrow.h"
#include "core/Clock.h"
#include "core/Random.h"
#include "core/TempFolder.h"
#include "engine/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/render/TextureLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "hud/LeaderBoard.h"
#include "platform/WindowedApp.h"
#include "round/GameManager.h"

namespace {

namespace fs = std::filesystem;

// Edges in screen pixels. BoxOf ensures x0 <= x1 and y0 <= y1, which Overlap relies on.
struct Box {
    float x0, y0, x1, y1;
};

// Takes the smallest and largest coordinates over all corners, so a rotated rectangle gets the
// upright box around it and the order of the corners does not matter.
Box BoxOf(const engine::RectTransform& r) {
    const auto c = r.GetWorldCorners();
    Box b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const auto& p : c) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

// Boxes must share more than `slack` on both axes. With a slack of 1, spans 0 to 10 and 9.5 to 20
// share only half a pixel and do not count, since 9.5 + 1 is not below 10.
bool Overlap(const Box& a, const Box& b, float slack) {
    return a.x0 + slack < b.x1 && b.x0 + slack < a.x1 && a.y0 + slack < b.y1 && b.y0 + slack < a.y1;
}

std::string Describe(const Box& b) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)-(%.1f, %.1f)", b.x0, b.y0, b.x1, b.y1);
    return text;
}

// One line per fault, built without long chains of string additions.
std::string Fault(int frame, const std::string& what, const Box& box, const char* where, const Box* other = nullptr) {
    std::string line = "frame " + std::to_string(frame) + ": ";
    line += what;
    line += ' ';
    line += Describe(box);
    line += where;
    if (other != nullptr) line += Describe(*other);
    return line;
}

// The name serves both as the test's suffix and as the screenshot's file name, so it must suit
// both.
struct Size {
    const char* name;
    int width;
    int height;
};

class HudPlacement : public testing::TestWithParam<Size> {};

// Plays a scripted game in a window and measures the HUD after each frame. Faults are gathered as
// text inside the callback and turned into failures only when the run is over.
TEST_P(HudPlacement, ArrowsAndBoardRowsStayInTheirRegions) {
    // The final 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const Size size = GetParam();
    const core::TempFolder folder;
    const fs::path shot = folder.path() / (std::string(size.name) + ".png");
    platform::WindowOptions window;
    window.width = size.width;
    window.height = size.height;
    window.vsync = false;
    window.screenshotPath = shot;
    window.screenshotFrames = 480;  // 8 s of play: bots spread out, arrows come and go

    int framesChecked = 0, arrowsSeen = 0, rowsSeen = 0;
    std::vector<std::string> faults;
    // Set only inside the callback, so it stays false if no window could be made, and the test is
    // then skipped instead of failed.
    bool windowed = false;
    const int status = platform::RunWindowed(window, [&](platform::WindowedApp& app) {
        windowed = true;
        core::ManualClock clock;
        // Fixed seeds here and for the pilot, with a clock moved by hand, keep the round
        // independent of the machine's speed.
        core::Random::Shared().Seed(7);
        arena::Game game(clock, arena::GameOptions::Scripted());
        app.Attach(game.runtime(), game.presentation());
        arena::AutopilotPlayer pilot(arena::AutopilotMode::Seek, 3);
        game.SetInputSource(&pilot.input());
        game.LoadScene(0);
        const int result = app.Run([&] {
            // Time moves on first, then the pilot sets its input, then the game plays the frame;
            // the measuring below sees the finished layout of that same frame.
            clock.Advance(1.0 / 60.0);
            pilot.BeforeFrame();
            game.Frame();
            auto* gm = arena::GameManager::Instance();
            auto* roster = arena::EnemyManager::Instance();
            auto* board = arena::LeaderBoard::Instance();
            // Frames without all three objects are not counted. After an eleventh fault the checks
            // stop, which keeps a broken layout from flooding the output.
            if (gm == nullptr || roster == nullptr || board == nullptr || faults.size() > 10) return;
            const float w = static_cast<float>(engine::Screen::width()),
                        h = static_cast<float>(engine::Screen::height());
            const Box screen{0, 0, w, h};
            // Gathered anew each frame, because panels can be shown, hidden or moved during the
            // round.
            std::vector<Box> panels;
            auto addPanels = [&](engine::GameObject* group) {
                if (group == nullptr) return;
                for (int i = 0; i < group->transform().childCount(); ++i) {
                    engine::GameObject& o = group->transform().GetChild(i).gameObject();
                    // Only the group's direct children that are active count as panels; the
                    // group's own rectangle is not used.
                    if (auto* r = o.GetComponent<engine::RectTransform>(); r != nullptr && o.activeInHierarchy())
                        panels.push_back(BoxOf(*r));
                }
            };
            addPanels(gm->_KillCounterAndTimer);
            addPanels(gm->_LeaderBoardGo);
            ++framesChecked;
            for (const arena::CharacterController* c : roster->enemies()) {
                const auto* follow = c->GetComponent<arena::FollowingArrow>();
                if (follow == nullptr || follow->arrow() == nullptr || !follow->arrow()->activeInHierarchy()) continue;
                ++arrowsSeen;
                const Box a = BoxOf(*follow->arrow()->GetComponent<engine::RectTransform>());
                const engine::Transform& t = follow->arrow()->transform();
                const core::Vec3 centre = t.position();
                // For the screen's edge only the arrow's centre is tested, so its box may stick
                // out; for the panels the whole box counts.
                if (centre.x < 0 || centre.x > w || centre.y < 0 || centre.y > h) {
                    faults.push_back(Fault(framesChecked, follow->arrow()->name(), a, " off the screen"));
                }
                for (const Box& p : panels) {
                    if (Overlap(a, p, 1.0f))
                        faults.push_back(Fault(framesChecked, follow->arrow()->name(), a, " on a panel ", &p));
                }
            }
            for (const auto& row : board->rows()) {
                if (row.go == nullptr || row.rect == nullptr || !row.go->activeInHierarchy()) continue;
                ++rowsSeen;
                const Box r = BoxOf(*row.rect);
                // The half pixel allows for rounding: on a screen 540 wide, a row ending at 540.4
                // passes and one ending at 540.6 is a fault.
                if (r.x0 < screen.x0 - 0.5f || r.x1 > screen.x1 + 0.5f || r.y0 < screen.y0 - 0.5f ||
                    r.y1 > screen.y1 + 0.5f) {
                    faults.push_back(Fault(framesChecked, row.go->name(), r, " leaves the screen"));
                }
            }
        });
        // The game, pilot and clock are locals of this callback, so the app lets go of them before
        // they are destroyed on return.
        app.Detach();
        return result;
    });
    if (!windowed) GTEST_SKIP() << "no GL context can be created here";
    EXPECT_EQ(status, 0);
    // Of the 480 frames requested, up to 79 may go unmeasured, for instance before the managers
    // and the board exist.
    EXPECT_GT(framesChecked, 400);
    EXPECT_GT(arrowsSeen, 0) << "no arrow showed: the check proved nothing";
    EXPECT_GT(rowsSeen, 0);
    for (const std::string& f : faults) ADD_FAILURE() << f;
    // Loading the picture back shows that the screenshot was written and is readable; its width
    // must match the screen's.
    const auto image = engine::LoadTexture(shot.string());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, engine::Screen::width());
}

// One tall and one wide window, as the HUD has to fit both shapes.
INSTANTIATE_TEST_SUITE_P(Window, HudPlacement,
                         testing::Values(Size{"Portrait540x960", 540, 960}, Size{"Landscape1280x720", 1280, 720}),
                         [](const testing::TestParamInfo<Size>& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
