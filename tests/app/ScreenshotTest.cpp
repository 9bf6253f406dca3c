// The game in a window with no display at all (SDL's offscreen driver on Mesa), as a player
// would see it: behind the intro, and mid-round with the autopilot playing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <sys/wait.h>

#include "core/TempFolder.h"
#include "engine/Texture.h"
#include "engine/render/TextureLoader.h"

namespace {

namespace fs = std::filesystem;

struct Shot {
    int status = -1;
    std::shared_ptr<engine::Texture> image;
};

Shot TakeScreenshot(const std::string& args) {
    const core::TempFolder folder;
    const fs::path& dir = folder.path();
    const fs::path png = dir / "shot.png";
    // The GL driver keeps a few blocks until exit; in sanitizer builds that is not ours to report.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen '" +
                                std::string(ARENA_EXECUTABLE) + "' --width 270 --height 480 --data-dir '" +
                                (dir / "data").string() + "' --screenshot '" + png.string() + "' " + args + " > '" +
                                (dir / "log").string() + "' 2>&1";
    Shot shot;
    shot.status = std::system(command.c_str());
    if (fs::exists(png)) shot.image = engine::LoadTexture(png.string());
    return shot;
}

int DistinctColours(const engine::Texture& t) {
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < t.pixels.size(); i += 4) {
        colours.insert(static_cast<std::uint32_t>(t.pixels[i]) << 16 | t.pixels[i + 1] << 8 | t.pixels[i + 2]);
    }
    return static_cast<int>(colours.size());
}

// Share of nearly white pixels in a band of rows (texts are white).
double WhiteShare(const engine::Texture& t, int rowFrom, int rowTo) {
    int white = 0, all = 0;
    for (int y = rowFrom; y < rowTo; ++y) {
        for (int x = 0; x < t.width; ++x) {
            const core::Rgba c = t.GetPixel(x, y);
            white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
            ++all;
        }
    }
    return all > 0 ? static_cast<double>(white) / all : 0.0;
}

TEST(Screenshot, BehindTheIntroTheMapAndTheTapTextShow) {
    const Shot shot = TakeScreenshot("--frames 10");
    if (shot.status != 0 && shot.image == nullptr) GTEST_SKIP() << "no GL context could be made here";
    ASSERT_EQ(shot.status, 0);
    ASSERT_NE(shot.image, nullptr);
    EXPECT_EQ(shot.image->width, 270);
    EXPECT_GT(DistinctColours(*shot.image), 50);
    // "Tap to start", below the player and the how-to lines (row 0 is the bottom).
    EXPECT_GT(WhiteShare(*shot.image, shot.image->height * 14 / 100, shot.image->height * 24 / 100), 0.01);
}

TEST(Screenshot, MidRoundWithTheAutopilotTheHudShows) {
    const Shot shot = TakeScreenshot("--frames 240 --autopilot seek --seed 2");
    if (shot.status != 0 && shot.image == nullptr) GTEST_SKIP() << "no GL context could be made here";
    ASSERT_EQ(shot.status, 0);
    ASSERT_NE(shot.image, nullptr);
    EXPECT_GT(DistinctColours(*shot.image), 50);
    const int h = shot.image->height;
    EXPECT_GT(WhiteShare(*shot.image, h * 90 / 100, h * 98 / 100), 0.005);  // the countdown's digits at the top
}

// Screenshots run on a clock of fixed steps: the same options give the same picture, and the
// round recorded in the window replays headless to the same trace and in a window to the same
// picture.
TEST(Screenshot, TheSameOptionsGiveTheSamePictureAndTheRecordingReplays) {
    const core::TempFolder folder;
    const fs::path& dir = folder.path();
    const std::string exe = "'" + std::string(ARENA_EXECUTABLE) + "'";
    auto shoot = [&](const std::string& name, const std::string& extra) {
        const std::string command =
            "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen " + exe + " --width 270 --height 480 --data-dir '" +
            (dir / name).string() + "' --screenshot '" + (dir / (name + ".png")).string() +
            "' --frames 200 --autopilot seek --seed 5 " + extra + " >>'" + (dir / "log").string() + "' 2>&1";
        return std::system(command.c_str());
    };
    const int first = shoot("a", "--record '" + (dir / "a.rec").string() + "'");
    if (first != 0 && !fs::exists(dir / "a.png")) {
        GTEST_SKIP() << "no GL context could be made here";
    }
    ASSERT_EQ(first, 0);
    ASSERT_EQ(shoot("b", ""), 0);
    auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(bytes(dir / "a.png"), bytes(dir / "b.png"));
    const int replay = std::system(
        (exe + " replay '" + (dir / "a.rec").string() + "' >>'" + (dir / "log").string() + "' 2>&1").c_str());
    EXPECT_EQ(replay, 0) << bytes(dir / "log");
    // Replayed in a window, the recording's last frame is the picture the recorded run took.
    const int shown = std::system(("ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen " + exe + " replay '" +
                                   (dir / "a.rec").string() + "' --screenshot '" + (dir / "c.png").string() +
                                   "' --frames 200 >>'" + (dir / "log").string() + "' 2>&1")
                                      .c_str());
    EXPECT_EQ(shown, 0) << bytes(dir / "log");
    EXPECT_EQ(bytes(dir / "a.png"), bytes(dir / "c.png"));
}

}  // namespace

namespace {

// Started where there is no screen at all, the game says so in one line instead of running unseen.
TEST(NoDisplay, WithoutADriverAskedForTheGameRefusesWithExitStatus2) {
    const core::TempFolder folder;
    const fs::path& dir = folder.path();
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 '" +
                                std::string(ARENA_EXECUTABLE) + "' --data-dir '" + (dir / "data").string() + "' > '" +
                                (dir / "out").string() + "' 2> '" + (dir / "err").string() + "'";
    const int status = std::system(command.c_str());
    std::string err;
    {
        std::ifstream in(dir / "err");
        err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(err.rfind("arena: no display", 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;  // one line
    EXPECT_NE(err.find("arena sim"), std::string::npos) << err;
}

}  // namespace
