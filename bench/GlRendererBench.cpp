// Whole frames (game, presentation, drawing, glFinish) drawn by the OpenGL renderer at
// 540 x 960, so frames per second is what a player would get:
// - BM_RenderRoundScene1: a round of scene 1 in play, the player steered by a scripted finger
//   circling its start point (as RoundFrameBench, now with the window's renderer);
// - BM_RenderRoundLastScene: the same on the last scene of the build list (28 bots);
// - BM_RenderBusyScene: the busier scene of BusyScene.h (29 characters all on screen, 150
//   props, particles, a 40-element HUD). Its argument is the antialiasing setting (-1
//   automatic: none on a software renderer; 4 forced). Runs on whatever GL the process finds; scripts/measure-fps.sh runs
// it on Mesa's software renderer limited to two cores. ARENA_BENCH_SCREENSHOT=file.png writes
// the last measured frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "BusyScene.h"
#include "app/Game.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/Services.h"
#include "engine/Runtime.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Presentation.h"
#include "engine/scene/AssetsFolder.h"
#include "engine/scene/BuildList.h"
#include "platform/GlRenderer.h"
#include "platform/PlatformUnavailable.h"
#include "platform/Window.h"
#include "round/GameManager.h"

extern "C" volatile bool arena_alloc_trap;

namespace {

/// The window (offscreen unless SDL_VIDEODRIVER says otherwise) and its renderer, or the
/// reason there are none (the benchmark is then skipped).
struct GlRig {
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::GlRenderer> renderer;
    std::string error;

    explicit GlRig(int msaaSamples) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        platform::WindowOptions options;
        options.vsync = false;
        options.msaaSamples = msaaSamples;
        try {
            window = std::make_unique<platform::Window>(options);
            platform::RendererOptions ro;
            ro.msaaSamples = msaaSamples;
            renderer = std::make_unique<platform::GlRenderer>(ro);
            bench::DriverAllocationsApart();
        } catch (const platform::PlatformUnavailable& e) {
            error = e.what();
        }
    }
};

// `filled`: the measured frames whose ground's top was a colour clear (RenderStats::clearFilled).
void Report(benchmark::State& state, const GlRig& gl, const bench::AllocationTally& allocs, int filled) {
    const platform::RenderStats& st = gl.renderer->stats();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(allocs.pieces()), benchmark::Counter::kIsRate);
    // The game's and the renderer's allocations; apart, the GL driver's own (Mesa's software
    // vertex pipeline mallocs vertex storage for each instance it draws).
    state.counters["allocs_per_frame"] = allocs.PerPiece();
    state.counters["driver_allocs_per_frame"] = allocs.DriverPerPiece();
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["meshes"] = st.meshInstances;
    state.counters["culled"] = st.culled;
    state.counters["hidden"] = st.hidden;
    state.counters["clear_filled"] =
        allocs.pieces() > 0 ? static_cast<double>(filled) / static_cast<double>(allocs.pieces()) : 0.0;
    state.counters["cameras"] = st.cameras;
    state.counters["ui_graphics"] = st.graphics;
    state.counters["samples"] = gl.renderer->samples();
    if (const char* shot = std::getenv("ARENA_BENCH_SCREENSHOT")) platform::WriteScreenshot(shot);
    state.SetLabel(gl.window->glRenderer());
}

// A round of build index `scene` in play.
void RenderRound(benchmark::State& state, int scene) {
    core::Log::SetEnabled(false);
    core::Services::Reset();
    core::ManualClock clock;
    engine::ScriptedInput input;
    arena::GameOptions options;
    options.loadFrames = 1;
    options.parseOnWorkerThread = false;
    options.platformServices = false;
    arena::Game game(clock, options);
    game.SetInputSource(&input);
    GlRig gl(-1);  // after the game, so the window's screen size is the one in force
    if (!gl.renderer) {
        state.SkipWithError(gl.error.c_str());
        return;
    }
    game.runtime().AddSystem(*gl.renderer);
    int frameInRound = 0;
    auto step = [&] {
        clock.Advance(1.0 / 60.0);
        game.Frame();
        gl.renderer->Finish();
    };
    auto steer = [&] {
        const float a = static_cast<float>(frameInRound++) * 0.03f;
        input.TouchMove(1, {270.0f + 75.0f * std::cos(a), 300.0f + 75.0f * std::sin(a)});
        step();
    };
    auto startRound = [&] {  // past the intro tap, the finger down, two seconds in
        game.LoadScene(scene);
        step();
        step();
        input.Tap(0, {270, 480});
        for (int i = 0; i < 3; ++i) step();
        input.TouchDown(1, {270, 300});
        step();
        frameInRound = 0;
        for (int i = 0; i < 120; ++i) steer();
    };
    auto ended = [] {
        arena::GameManager* gm = arena::GameManager::Instance();
        return gm == nullptr || gm->roundEnding();
    };
    startRound();
    bench::AllocationTally allocs;
    int filled = 0;
    for (auto _ : state) {
        if (ended()) {
            state.PauseTiming();
            startRound();
            state.ResumeTiming();
        }
        allocs.Measure([&] {
            arena_alloc_trap = allocs.pieces() > 200;
            steer();
            arena_alloc_trap = false;
        });
        filled += gl.renderer->stats().clearFilled;
    }
    Report(state, gl, allocs, filled);
    game.runtime().RemoveSystem(*gl.renderer);
}
void BM_RenderRoundScene1(benchmark::State& state) { RenderRound(state, 1); }
BENCHMARK(BM_RenderRoundScene1)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime()->MeasureProcessCPUTime();

// The last scene of the build list, which has the most bots (the scenes grow harder along it).
void BM_RenderRoundLastScene(benchmark::State& state) {
    const int count = static_cast<int>(engine::BuildList::Load(engine::LocateAssets(std::nullopt)).scenes.size());
    RenderRound(state, count - 1);
}
BENCHMARK(BM_RenderRoundLastScene)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime()->MeasureProcessCPUTime();

void BM_RenderBusyScene(benchmark::State& state) {
    GlRig gl(static_cast<int>(state.range(0)));
    if (!gl.renderer) {
        state.SkipWithError(gl.error.c_str());
        return;
    }
    core::ManualClock clock;
    engine::Runtime runtime(clock);
    engine::Presentation presentation(runtime);
    runtime.AddSystem(*gl.renderer);
    runtime.LoadScene("busy", bench::BuildBusyScene);
    auto step = [&] {
        clock.Advance(1.0 / 60.0);
        runtime.RunFrame();
        gl.renderer->Finish();
    };
    for (int i = 0; i < 120; ++i) step();  // uploads, list growth, a steady particle count

    bench::AllocationTally allocs;
    int filled = 0;
    for (auto _ : state) {
        allocs.Measure([&] {
            arena_alloc_trap = allocs.pieces() > 200;
            step();
            arena_alloc_trap = false;
        });
        filled += gl.renderer->stats().clearFilled;
    }
    Report(state, gl, allocs, filled);
    runtime.RemoveSystem(*gl.renderer);
}
BENCHMARK(BM_RenderBusyScene)
    ->Arg(-1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace
