// The game's entry point. Until the window and the playable scenes exist it runs the runtime
// headless on an empty scene for a few frames and says so.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "core/Clock.h"
#include "engine/Runtime.h"
#include "engine/Time.h"

int main(int argc, char** argv) {
    CLI::App app{"arena: a 3D arena game for touch screens"};
    int frames = 60;
    app.add_option("--frames", frames, "frames to run")->check(CLI::PositiveNumber);
    CLI11_PARSE(app, argc, argv);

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
