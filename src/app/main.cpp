// The game's entry point: with no sub-command it plays in a window (from the stored progress);
// `arena check` validates scene data; `arena sim` plays whole rounds headless with an autopilot.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>

#include "app/Autopilot.h"
#include "app/AutopilotPlayer.h"
#include "app/CareerPool.h"
#include "app/ComponentReference.h"
#include "app/Game.h"
#include "app/GameComponents.h"
#include "app/OptionChecks.h"
#include "app/Recorder.h"
#include "app/Recording.h"
#include "app/Replayer.h"
#include "app/SceneWatcher.h"
#include "app/Simulator.h"
#include "app/Version.h"
#include "core/Clock.h"
#include "core/Notice.h"
#include "core/Random.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/render/Presentation.h"
#include "engine/render/Screen.h"
#include "engine/scene/AssetsFolder.h"
#include "engine/scene/SceneCheck.h"
#include "platform/DataDirectory.h"
#include "platform/SdlInput.h"
#include "platform/WindowedApp.h"

namespace {

// `arena sim`: its options, checked as far as the command line can; the rest (the build
// index, the data folder, the trace file) is checked by the simulator before it runs.
struct SimCommand {
    // CLI11 writes rounds, seed, fps, the level loop and the frame limit straight into this
    // struct; the members below hold what Run still has to convert or copy.
    arena::SimOptions options;
    std::string screen = "1080x1920";
    std::string autopilot = "seek";
    std::string dataDir;
    std::string trace;
    // 0 is a valid index, so the value cannot tell a given option from an absent one. Run asks
    // count() and copies scene and level into the options only when they were given.
    int scene = 0;
    int level = 0;
    std::string record;
    int players = 1;
    int jobs = arena::CareerPool::AvailableCores();

    // Binds the options to this object's members by reference, so the object must stay in place
    // until the command line is parsed. The defaults shown by --help come from the member
    // initialisers, which capture_default_str reads here.
    CLI::App* Add(CLI::App& app) {
        CLI::App* sim = app.add_subcommand(
            "sim",
            "play whole rounds headless as fast as the machine allows; one JSON object per line on standard output");
        sim->footer(
            "Exit status: 0 every round done, 1 the game could not go on (a scene that does not load, a trace "
            "or recording that cannot be written), 2 bad options, 3 a round hit --max-frames. See docs/simulator.md.");
        sim->add_option("--rounds", options.rounds, "rounds to play")
            ->check(arena::WholeNumber(1, arena::kIntMax))
            ->capture_default_str();
        sim->add_option("--seed", options.seed, "seeds the game's shared random generator")
            ->check(arena::Seed())
            ->capture_default_str();
        sim->add_option("--fps", options.fps, "frames per second of the simulated clock")
            ->check(arena::PositiveNumber())
            ->capture_default_str();
        sim->add_option("--screen", screen, "screen size in pixels, WIDTHxHEIGHT")
            ->check([](const std::string& v) {
                // A CLI11 check returns an empty string to accept the value and an error text to
                // refuse it. Run relies on this check when it dereferences the parsed size.
                return arena::ParseScreenSize(v) ? std::string() : "must be WIDTHxHEIGHT with positive whole numbers";
            })
            ->capture_default_str();
        sim->add_option("--autopilot", autopilot, "how the player is steered: none, wander or seek")
            ->check(CLI::Validator(
                [](std::string& v) -> std::string {
                    return arena::ParseAutopilotMode(v) ? std::string()
                                                        : "must be none, wander or seek, not '" + v + "'";
                },
                "none|wander|seek"))
            ->capture_default_str();
        sim->add_option("--data-dir", dataDir,
                        "where the stored progress lives (default: a new empty store in a temporary folder)")
            ->type_name("DIR");
        sim->add_option("--scene", scene, "build index of the first scene (default: the scene of --level, else 0)")
            ->check(arena::WholeNumber(0, arena::kIntMax));
        sim->add_option("--level", level, "store this level (0-based) before the first round")
            ->check(arena::WholeNumber(0, arena::kIntMax));
        sim->add_flag("--level-loop", options.levelLoop,
                      "store the level and scene loops on, so every round replays the same level in the same scene");
        sim->add_option("--trace", trace, "write every gameplay event to FILE, one JSON object per line")
            ->type_name("FILE");
        sim->add_option("--record", record,
                        "record the run to FILE (seed, settings, frame times, input) for arena replay")
            ->type_name("FILE");
        sim->add_option("--max-frames", options.maxFrames, "frames a round may take before the run is aborted")
            ->check(arena::WholeNumber(1, arena::kIntMax))
            ->capture_default_str();
        sim->add_option("--players", players,
                        "independent careers to play, each with its own store and the seed --seed + its index")
            ->check(arena::WholeNumber(1, arena::kIntMax))
            ->capture_default_str();
        sim->add_option("--jobs", jobs,
                        "careers played at once, each in a worker process (default: the number of cores)")
            ->check(arena::WholeNumber(1, 1024))
            ->capture_default_str();
        // Options unknown to the sub-command are handed to the parent app, so --assets also works
        // after the name, as in arena sim --assets DIR.
        sim->fallthrough();
        return sim;
    }

    // Completes the options from the text and index members, then plays the careers and returns
    // the process exit status. Messages go to standard error, because standard output carries the
    // JSON lines.
    int Run(const std::string& assetsDir, const CLI::App& sim) {
        if (sim.count("--scene") > 0) options.scene = scene;
        if (sim.count("--level") > 0) options.level = level;
        // Neither this optional nor the autopilot mode is tested: a value from the command line
        // has passed its check in Add. CLI11 does not check the defaults, so a changed default
        // must itself parse, as 1080x1920 gives width 1080 and height 1920.
        const auto size = arena::ParseScreenSize(screen);
        options.screenWidth = size->first;
        options.screenHeight = size->second;
        options.autopilot = *arena::ParseAutopilotMode(autopilot);
        options.dataDir = dataDir;
        options.trace = trace;
        options.record = record;
        if (!assetsDir.empty()) options.assets = assetsDir;
        std::unique_ptr<arena::CareerPool> simulator;
        try {
            // A failure while the pool is built counts as bad options, hence a try block and a
            // status of its own; the same exception type thrown by Run below gives 1.
            simulator = std::make_unique<arena::CareerPool>(options, players, jobs, std::cout);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "arena sim: %s\n", e.what());
            return 2;
        }
        try {
            // Options can still prove bad once the run starts. SimOptionError is caught ahead of
            // std::exception, so such a case gives 2 and not 1.
            return simulator->Run();
        } catch (const arena::SimOptionError& e) {
            std::fprintf(stderr, "arena sim: %s\n", e.what());
            return 2;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "arena sim: %s\n", e.what());
            return 1;
        }
    }
};

// `arena replay`: plays a recording back and says whether the game still does what it did.
struct ReplayCommand {
    std::string file;
    bool window = false;
    std::string screenshot;
    int frames = 1;

    CLI::App* Add(CLI::App& app) {
        CLI::App* replay = app.add_subcommand(
            "replay", "play a recording of arena --record or arena sim --record back and compare it frame by frame");
        replay->footer(
            "Exit status: 0 every frame the same, 1 diverged (the frame and what differed on standard output), "
            "2 a recording that cannot be replayed (another version, cut off or edited; the frame or field on "
            "standard error). See docs/simulator.md.");
        replay->add_option("file", file, "the recording")->required()->type_name("FILE");
        replay->add_flag("--window", window, "show the replay in a window at its recorded pace (Escape stops it)");
        replay
            ->add_option("--screenshot", screenshot,
                         "replay --frames frames in a window, write the last one to FILE as PNG and stop")
            ->type_name("FILE");
        replay->add_option("--frames", frames, "frames to replay before the screenshot")
            ->check(arena::WholeNumber(1, arena::kIntMax))
            ->capture_default_str();
        replay->fallthrough();
        return replay;
    }

    // Loads the recording, replays it in a window or headless, then turns the replayer's state
    // into an exit status: 1 for a divergence, 0 for a match or an early stop, 2 when the replay
    // could not be done.
    int Run(const std::string& assetsDir) const {
        std::unique_ptr<arena::Replayer> replayer;
        try {
            // Reading the file and building the replayer share one try block, so an exception from
            // either gives 2.
            replayer = std::make_unique<arena::Replayer>(
                arena::Recording::Load(file),
                assetsDir.empty() ? std::nullopt : std::optional<std::filesystem::path>(assetsDir));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "arena replay: %s\n", e.what());
            return 2;
        }
        arena::Replayer& replay = *replayer;
        // Tested before a window opens: with 500 recorded frames, --frames 600 ends here with 2.
        // Without --screenshot the count is not looked at, so its default of 1 cannot refuse an
        // empty recording.
        if (!screenshot.empty() && frames > static_cast<int>(replay.recording().frames.size())) {
            std::fprintf(stderr, "arena replay: --frames %d: the recording holds %zu frames\n", frames,
                         replay.recording().frames.size());
            return 2;
        }
        int status = 0;
        try {
            if (window || !screenshot.empty()) {
                status = PlayInWindow(replay);
                if (status != 0) return 2;  // no window, or the screenshot could not be written (said on stderr)
            } else {
                replay.Start();
                // Step does its work in the condition, and its false result ends the replay, so
                // the loop body stays empty.
                while (replay.Step()) {}
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "arena replay: %s\n", e.what());
            return 2;
        }
        // Divergence is tested first, so it gives 1 whether or not the recording was played to its
        // end.
        if (replay.diverged()) {
            std::printf("arena replay: %s diverged at frame %d: %s\n", file.c_str(), replay.divergedAt(),
                        replay.difference().c_str());
            return 1;
        }
        // Reached, for example, when the window was closed or the screenshot taken before the last
        // recorded frame. What was played matched, so the status is still 0.
        if (!replay.finished()) {
            std::printf("arena replay: stopped at frame %d of %zu; the same so far\n", replay.framesPlayed(),
                        replay.recording().frames.size());
            return 0;
        }
        std::printf("arena replay: %s: all %d frames the same as recorded\n", file.c_str(), replay.framesPlayed());
        return 0;
    }

    int PlayInWindow(arena::Replayer& replay) const {
        platform::WindowOptions options;
        options.screenshotPath = screenshot;
        options.screenshotFrames = frames;
        // The recorded screen size: the game's rules depend on it (the drag strength on the
        // height), so the replay draws at that size rather than at one that fits the desktop.
        const arena::Recording& r = replay.recording();
        options.width = r.screenWidth;
        options.height = r.screenHeight;
        options.title = "Arena replay";
        // A placement stored by an earlier run could otherwise replace the width and height set
        // above.
        options.restorePlacement = false;
        return platform::RunWindowed(options, [&](platform::WindowedApp& windowed) {
            // Start hands over its game in this callback, which connects it to the window and
            // makes the recorded input its source, so the player's own input does not steer the
            // replay.
            replay.Start([&](arena::Game& game) {
                windowed.Attach(game.runtime(), game.presentation());
                game.SetInputSource(&replay.input());
            });
            const int status = windowed.Run([&] {
                if (!replay.Step()) windowed.Stop();
            });
            windowed.Detach();
            return status;
        });
    }
};

// `arena docs`: the component reference of the scene format, from the reflection lists.
struct DocsCommand {
    std::string write;
    std::string check;

    CLI::App* Add(CLI::App& app) {
        CLI::App* docs = app.add_subcommand(
            "docs",
            "print the component reference of docs/scene-format.md (every component with its fields, types and "
            "defaults), or write or check the document's copy");
        docs->footer(
            "Exit status: 0 printed, written or up to date, 1 out of date, 2 bad options or a file that cannot be "
            "read or written.");
        docs->add_option("--write", write, "replace the generated reference in FILE (docs/scene-format.md)")
            ->type_name("FILE");
        docs->add_option("--check", check, "exit 1 when the reference in FILE differs from the components' field lists")
            ->type_name("FILE");
        docs->fallthrough();
        return docs;
    }

    // Without an option the reference goes to standard output. With --write or --check the file is
    // read and the new reference spliced into it in memory, and the result is either written over
    // the file or compared with it.
    int Run() const {
        const std::string reference = arena::ComponentReference::Markdown();
        const std::string& file = !write.empty() ? write : check;
        if (file.empty()) {
            std::cout << reference;
            return 0;
        }
        // Binary mode keeps line endings as they are, here and in the write below, so the
        // comparison sees the file's real bytes.
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "arena docs: cannot read %s\n", file.c_str());
            return 2;
        }
        const std::string document((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string updated;
        try {
            updated = arena::ComponentReference::Splice(document, reference);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "arena docs: %s: %s\n", file.c_str(), e.what());
            return 2;
        }
        if (!check.empty()) {
            if (updated == document) return 0;
            std::fprintf(stderr,
                         "arena docs: %s is out of date with the components' field lists; run arena docs --write %s\n",
                         file.c_str(), file.c_str());
            return 1;
        }
        // An unchanged file is left alone, which keeps its modification time.
        if (updated == document) return 0;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << updated;
        // A failed open or write leaves the stream in a failed state, and flush pushes out what is
        // still buffered, so this one test covers all three steps.
        if (!out.flush()) {
            std::fprintf(stderr, "arena docs: cannot write %s\n", file.c_str());
            return 2;
        }
        return 0;
    }
};

}  // namespace

// Declares the options, parses them, then hands over to the sub-command that was named. With none
// named it checks the remaining options, seeds the random generator and runs the game in a window,
// whose status becomes the exit status.
int main(int argc, char** argv) {
    CLI::App app{"arena: a 3D arena game for touch screens"};
    app.footer(
        "Without a sub-command the game plays in a window. Exit status: 0 when it quits, 1 when it cannot go on "
        "(a scene that does not load, no window; the reason on standard error), 2 bad options. Each sub-command's "
        "--help has its own options and exit statuses.");
    app.set_version_flag("--version", "arena " + std::string(arena::kVersion), "print the version and exit");
    platform::WindowOptions window;
    int frames = 1;
    std::string screenshot;
    std::string autopilot;
    std::uint64_t seed = 1;
    std::string dataDir;
    app.add_option("--width", window.width, "window width in screen points")
        ->check(arena::WholeNumber(160, 8192))
        ->capture_default_str();
    app.add_option("--height", window.height, "window height in screen points")
        ->check(arena::WholeNumber(160, 8192))
        ->capture_default_str();
    app.add_flag("--fullscreen", window.fullscreen, "fill the screen");
    app.add_option("--fps-cap", window.fpsCap,
                   "frames a second at most (default 0: the display's refresh rate through vsync, or as a cap where "
                   "vsync is off)")
        ->check(arena::WholeNumber(0, 1000))
        ->capture_default_str();
    app.add_option("--screenshot", screenshot,
                   "run --frames frames on a fixed 1/60 s clock, write the last one to FILE as PNG and exit")
        ->type_name("FILE");
    app.add_option("--frames", frames, "frames to run before the screenshot")
        ->check(arena::WholeNumber(1, arena::kIntMax))
        ->capture_default_str();
    app.add_option("--autopilot", autopilot, "let the autopilot play: none, wander or seek")
        ->type_name("none|wander|seek");
    app.add_option("--seed", seed, "seeds the game's shared random generator")
        ->check(arena::Seed())
        ->capture_default_str();
    app.add_option("--data-dir", dataDir, "where the stored progress lives (default: $XDG_DATA_HOME/arena)")
        ->type_name("DIR");
    bool watch = false;
    app.add_flag("--watch", watch,
                 "reload the scene when its file or a template changes on disk (a broken file keeps the old scene and "
                 "says why)");
    std::string record;
    app.add_option("--record", record,
                   "record the rounds to FILE (seed, settings, frame times, input) for arena replay")
        ->type_name("FILE");
    std::string assetsDir;
    app.add_option(
           "--assets", assetsDir,
           "the assets folder (default: $ARENA_ASSETS, else beside the binary or in its ../share/arena, else the "
           "source tree of a build)")
        ->type_name("DIR");
    std::vector<std::string> checkFiles;
    CLI::App* check = app.add_subcommand(
        "check",
        "build scene and template files without running them and print every problem as FILE: /json/pointer: message");
    check->footer("Exit status: 0 clean, 1 problems, 2 bad options or no assets folder. See docs/level-design.md.");
    check->add_option("files", checkFiles, "scene or template files (default: every scene of the build list)")
        ->type_name("FILE");
    check->fallthrough();
    // The command objects stay alive to the end of main, because the parser writes into them and
    // Run reads them afterwards.
    SimCommand simCommand;
    CLI::App* sim = simCommand.Add(app);
    DocsCommand docsCommand;
    CLI::App* docs = docsCommand.Add(app);
    ReplayCommand replayCommand;
    CLI::App* replay = replayCommand.Add(app);
    try {
        // CLI11 reports --help and --version as a ParseError too, with exit code 0, so a throw
        // here does not have to mean bad input.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() != 0 && sim->parsed()) {
            // One line for the simulator's scripts to show.
            std::fprintf(stderr, "arena sim: %s\n", e.what());
            return 2;
        }
        // Prints the help, the version or the error text. Its return value is dropped: CLI11 has a
        // code for each kind of error, such as 105 for a failed check, and the non-zero ones all
        // become 2.
        app.exit(e);
        return e.get_exit_code() == 0 ? 0 : 2;
    }

    // An App converts to true when it was named on the command line. Returning here means the
    // window options handled below, such as --watch, are not looked at for a sub-command.
    if (*sim) return simCommand.Run(assetsDir, *sim);
    if (*docs) return docsCommand.Run();
    if (*replay) return replayCommand.Run(assetsDir);

    if (*check) {
        std::filesystem::path assets;
        try {
            assets = engine::LocateAssets(assetsDir.empty() ? std::nullopt
                                                            : std::optional<std::filesystem::path>(assetsDir));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "arena check: %s\n", e.what());
            return 2;
        }
        // The check builds the components named in the files, so the game's own types are
        // registered before it starts. Its result is the exit status.
        arena::RegisterGameComponents();
        return engine::CheckSceneFiles(checkFiles, assets, std::cout);
    }

    // No value means the option was absent, and no pilot is made. With --autopilot none the mode
    // is set, so a pilot in that mode still becomes the game's input source.
    std::optional<arena::AutopilotMode> mode;
    if (!autopilot.empty()) {
        mode = arena::ParseAutopilotMode(autopilot);
        if (!mode) {
            std::fprintf(stderr, "arena: --autopilot must be none, wander or seek, not '%s'\n", autopilot.c_str());
            return 2;
        }
    }
    if (watch && !record.empty()) {
        std::fprintf(stderr,
                     "arena: --watch and --record do not go together: a reloaded file would not be in the recording\n");
        return 2;
    }
    window.screenshotPath = screenshot;
    window.screenshotFrames = frames;
    // A size on the command line wins over the one the last run stored.
    window.restorePlacement = app.count("--width") == 0 && app.count("--height") == 0;
    // The generator is shared across the game; AI, for one, draws its directions from it. Seeding
    // it before the game is built makes those draws depend on --seed from the start.
    core::Random::Shared().Seed(seed);
    return platform::RunWindowed(window, [&](platform::WindowedApp& windowed) {
        arena::GameOptions options;
        if (!assetsDir.empty()) options.assets = assetsDir;
        options.dataDir =
            platform::DataDirectory(dataDir.empty() ? std::nullopt : std::optional<std::filesystem::path>(dataDir));
        std::unique_ptr<arena::AutopilotPlayer> pilot;
        // The pilot gets a seed of its own, fixed by --seed but never equal to it: seed 1 becomes
        // 0x9e3779b97f4a7c14. Declared ahead of the game, the pilot outlives it, so the input
        // pointer handed over below stays valid.
        if (mode) pilot = std::make_unique<arena::AutopilotPlayer>(*mode, seed ^ 0x9e3779b97f4a7c15ull);
        try {
            // The game reads the wall clock once a frame, or with --screenshot a clock of fixed
            // 1/60 s steps, so the same options give the same picture.
            core::ManualClock frameClock;
            arena::Game game(frameClock, options);
            windowed.Attach(game.runtime(), game.presentation());
            if (pilot) game.SetInputSource(&pilot->input());
            std::unique_ptr<arena::Recorder> recorder;
            if (!record.empty()) {
                // The mode names need no escaping in the JSON; with --autopilot seek the text is
                // {"autopilot":"seek"}. Without the option it says none.
                std::string asked = "{\"autopilot\":\"" + std::string(mode ? arena::ToString(*mode) : "none") + "\"}";
                recorder = std::make_unique<arena::Recorder>(record, arena::Recorder::Start{"window", seed, 0, asked});
                // The recorder sits between the input and the game: it takes the pilot's input or
                // the window's, and the game reads from the recorder, which replaces the pilot set
                // above. The cast gives both branches one pointer type.
                recorder->SetSource(pilot ? &pilot->input() : static_cast<engine::InputSource*>(&windowed.input()));
                game.SetInputSource(&recorder->input());
            }
            game.LoadScene(0);
            std::unique_ptr<arena::SceneWatcher> watcher;
            if (watch) {
                // A refused edit is a notice on top of the game (and on stderr) until the next
                // reload takes it away.
                watcher = std::make_unique<arena::SceneWatcher>(game, [](const std::string& text, bool problem) {
                    if (problem) {
                        core::Notice::Post(text);
                    } else {
                        core::Notice::Clear();
                        std::fprintf(stderr, "arena --watch: %s\n", text.c_str());
                    }
                });
            }
            // The order inside a frame matters. A reload happens between frames, the clock moves
            // before the recorder is given the time, the pilot acts before the game runs, and
            // EndFrame follows once the game has finished the frame.
            const int status = windowed.Run([&] {
                if (watcher) watcher->Poll();
                if (screenshot.empty()) {
                    frameClock.Set(windowed.clock().Now());
                } else {
                    // Wall time plays no part here: after 60 frames the clock has moved by one
                    // second, however long they took.
                    frameClock.Advance(1.0 / 60.0);
                }
                if (recorder) recorder->BeginFrame(frameClock.Now());
                if (pilot) pilot->BeforeFrame();
                game.Frame();
                if (recorder) recorder->EndFrame();
            });
            windowed.Detach();
            // Ends the recording after the last frame. It is inside the try block, so an exception
            // from it gives status 1.
            if (recorder) recorder->Finish();
            return status;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "arena: %s\n", e.what());
            return 1;
        }
    });
}
