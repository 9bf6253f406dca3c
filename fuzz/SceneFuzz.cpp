// Fuzz target: one scene or template file, as a level designer (or a hostile download) might
// write it, through `arena check` and, when the check passes, through a real load and a few
// frames of play. Whatever the bytes, nothing may crash, hang, leak or eat the machine: a bad
// file is a list of problems.
//
// Built by the "fuzz" preset; run by scripts/fuzz.sh, seeded from the shipped scenes and
// templates (docs/reliability.md).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/Game.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneCheck.h"
#include "engine/scene/SceneManager.h"

namespace {

namespace fs = std::filesystem;

class Silent final : public core::LogSink {
public:
    void Write(core::LogLevel, std::string_view) override {}
};

struct World {
    fs::path assets;  // a copy of the shipped assets, with the input as scenes/Fuzz.json
    fs::path input;
    Silent silent;
    core::ManualClock clock;
    std::unique_ptr<arena::Game> game;
};

// Made once and never destroyed: the game outlives every input, and tearing it down at exit
// would race the runtime's own static registries.
World* gWorld = nullptr;

void RemoveFolder() {
    std::error_code ec;
    fs::remove_all(gWorld->assets.parent_path(), ec);
}

World& Setup() {
    if (gWorld != nullptr) return *gWorld;
    gWorld = new World();
    World& world = *gWorld;
    const fs::path base = fs::temp_directory_path() / ("arena-fuzz-" + std::to_string(::getpid()));
    world.assets = base / "assets";
    fs::create_directories(base);
    fs::copy(ARENA_ASSETS_DIR, world.assets, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(world.assets / "scenes");
    world.input = world.assets / "scenes" / "Fuzz.json";
    core::Log::SetSink(&world.silent);
    engine::Screen::SetResolution(540, 960);
    arena::GameOptions options = arena::GameOptions::Scripted();
    options.assets = world.assets;
    world.game = std::make_unique<arena::Game>(world.clock, options);
    std::atexit(RemoveFolder);
    return world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& w = Setup();
    {
        std::ofstream out(w.input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::ostringstream report;
    if (engine::CheckSceneFiles({"scenes/Fuzz.json"}, w.assets, report) != 0) return 0;
    // Clean by the check: it must also load and play without a fault.
    try {
        w.game->scenes().LoadSceneFile(w.input, 0);
    } catch (const std::exception&) {
        return 0;  // refused with problems, as a load may be
    }
    for (int i = 0; i < 5; ++i) {
        w.clock.Advance(1.0 / 30.0);
        w.game->Frame();
    }
    return 0;
}
