// The game's entry point. Until the window exists it runs the runtime headless on an empty
// scene for a few frames and says so; `arena check` validates scene data; `arena sim` plays
// whole rounds headless with an autopilot.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include "core/Clock.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/scene/AssetsFolder.h"
#include "app/Autopilot.h"
#include "app/GameComponents.h"
#include "app/Simulator.h"
#include "engine/scene/SceneCheck.h"

namespace {

// Validators that say what a value must be, in one line.
CLI::Validator WholeNumberAtLeast(long long min) {
    return CLI::Validator(
        [min](std::string& value) -> std::string {
            long long v = 0;
            const auto [end, err] = std::from_chars(value.data(), value.data() + value.size(), v);
            if (value.empty() || err != std::errc{} || end != value.data() + value.size() || v < min) {
                return "must be a whole number of at least " + std::to_string(min) + ", not '" + value + "'";
            }
            return {};
        },
        "INT>=" + std::to_string(min));
}

CLI::Validator PositiveReal() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            char* end = nullptr;
            const double v = std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0' || !std::isfinite(v) || v <= 0.0) {
                return "must be a positive number, not '" + value + "'";
            }
            return {};
        },
        "NUMBER>0");
}

CLI::Validator Seed() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            std::uint64_t v = 0;
            const bool digits = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
            const auto [end, err] = std::from_chars(value.data(), value.data() + value.size(), v);
            if (!digits || err != std::errc{} || end != value.data() + value.size()) {
                return "must be a whole number from 0 to 18446744073709551615, not '" + value + "'";
            }
            return {};
        },
        "UINT64");
}

// `arena sim`: its options, checked as far as the command line can; the rest (the build
// index, the data folder, the trace file) is checked by the simulator before it runs.
struct SimCommand {
    arena::SimOptions options;
    std::string screen = "1080x1920";
    std::string autopilot = "seek";
    std::string dataDir;
    std::string trace;

    CLI::App* Add(CLI::App& app) {
        CLI::App* sim = app.add_subcommand(
            "sim", "play whole rounds headless as fast as the machine allows; one JSON object per line on standard "
                   "output (exit 0 done, 2 bad options, 3 a round hit --max-frames)");
        sim->add_option("--rounds", options.rounds, "rounds to play")->check(WholeNumberAtLeast(1))->capture_default_str();
        sim->add_option("--seed", options.seed, "seeds the game's shared random generator")->check(Seed())->capture_default_str();
        sim->add_option("--fps", options.fps, "frames per second of the simulated clock")
            ->check(PositiveReal())
            ->capture_default_str();
        sim->add_option("--screen", screen, "screen size in pixels, WIDTHxHEIGHT")
            ->check([](const std::string& v) {
                return arena::ParseScreenSize(v) ? std::string() : "must be WIDTHxHEIGHT with positive whole numbers";
            })
            ->capture_default_str();
        sim->add_option("--autopilot", autopilot, "how the player is steered: none, wander or seek")
            ->check(CLI::Validator(
                [](std::string& v) -> std::string {
                    return arena::ParseAutopilotMode(v) ? std::string() : "must be none, wander or seek, not '" + v + "'";
                },
                "none|wander|seek"))
            ->capture_default_str();
        sim->add_option("--data-dir", dataDir, "where the stored progress lives (default: a new empty store in a temporary folder)");
        sim->add_option("--scene", options.scene, "build index of the first scene")
            ->check(WholeNumberAtLeast(0))
            ->capture_default_str();
        sim->add_option("--trace", trace, "write every gameplay event to FILE, one JSON object per line");
        sim->add_option("--max-frames", options.maxFrames, "frames a round may take before the run is aborted")
            ->check(WholeNumberAtLeast(1))
            ->capture_default_str();
        sim->fallthrough();
        return sim;
    }

    int Run(const std::string& assetsDir) {
        const auto size = arena::ParseScreenSize(screen);
        options.screenWidth = size->first;
        options.screenHeight = size->second;
        options.autopilot = *arena::ParseAutopilotMode(autopilot);
        options.dataDir = dataDir;
        options.trace = trace;
        if (!assetsDir.empty()) options.assets = assetsDir;
        std::unique_ptr<arena::Simulator> simulator;
        try {
            simulator = std::make_unique<arena::Simulator>(options, std::cout);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "arena sim: %s\n", e.what());
            return 2;
        }
        try {
            return simulator->Run();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "arena sim: %s\n", e.what());
            return 1;
        }
    }
};

}  // namespace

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
    SimCommand simCommand;
    CLI::App* sim = simCommand.Add(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() != 0 && sim->parsed()) {
            // One line for the simulator's scripts to show.
            std::fprintf(stderr, "arena sim: %s\n", e.what());
            return 2;
        }
        app.exit(e);
        return e.get_exit_code() == 0 ? 0 : 2;
    }

    if (*sim) return simCommand.Run(assetsDir);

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
