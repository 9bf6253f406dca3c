// The game's entry point. Until the window and the playable scenes exist it runs the runtime
// headless on an empty scene for a few frames and says so; `arena check` validates scene data.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

#include "core/Clock.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/scene/AssetsFolder.h"
#include "app/GameComponents.h"
#include "engine/scene/SceneCheck.h"

int main(int argc, char** argv) {
    CLI::App app{"arena: a 3D arena game for touch screens"};
    int frames = 60;
    app.add_option("--frames", frames, "frames to run")->check(CLI::PositiveNumber);
    std::string assetsDir;
    app.add_option("--assets", assetsDir, "the assets folder (default: $ARENA_ASSETS, beside the binary, or the source tree)");
    std::vector<std::string> checkFiles;
    CLI::App* check = app.add_subcommand(
        "check", "build scene and template files without running them and print every problem as FILE: /json/pointer: message "
                 "(exit 0 clean, 1 problems, 2 usage error)");
    check->add_option("files", checkFiles, "scene or template files (default: every scene of the build list)");
    check->fallthrough();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return e.get_exit_code() == 0 ? 0 : 2;
    }

    if (*check) {
        std::filesystem::path assets;
        try {
            assets = engine::LocateAssets(assetsDir.empty() ? std::nullopt : std::optional<std::filesystem::path>(assetsDir));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "arena check: %s\n", e.what());
            return 2;
        }
        arena::RegisterGameComponents();
        return engine::CheckSceneFiles(checkFiles, assets, std::cout);
    }

    core::ManualClock clock;
    engine::Runtime runtime(clock);
    runtime.LoadScene("empty", nullptr);
    for (int i = 0; i < frames; ++i) {
        clock.Advance(1.0 / 60.0);
        runtime.RunFrame();
    }
    std::printf("arena: ran %d headless frames of an empty scene (game time %.3f s); "
                "the playable scenes and the window are not built yet\n",
                frames, engine::Time::timeAsDouble());
    return 0;
}
