// Frames of the busy arena scene (BusyScene.h) drawn by the OpenGL renderer at 540 x 960:
// the whole frame (game objects, presentation, drawing, glFinish), so frames per second is
// what a player would get. The argument is the antialiasing setting (-1 automatic: none on a
// software renderer; 4 forced). Runs on whatever GL the process finds; scripts/measure-fps.sh runs
// it on Mesa's software renderer limited to two cores. ARENA_BENCH_SCREENSHOT=file.png writes
// the last measured frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "AllocationCounter.h"
#include "BusyScene.h"
#include "core/Clock.h"
#include "engine/Runtime.h"
#include "engine/render/Presentation.h"
#include "platform/GlRenderer.h"
#include "platform/PlatformUnavailable.h"
#include "platform/Window.h"

namespace {

void BM_RenderBusyScene(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);  // no display needed unless one is asked for
    platform::WindowOptions options;
    options.vsync = false;
    options.msaaSamples = static_cast<int>(state.range(0));
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::GlRenderer> renderer;
    try {
        window = std::make_unique<platform::Window>(options);
        platform::RendererOptions ro;
        ro.msaaSamples = options.msaaSamples;
        renderer = std::make_unique<platform::GlRenderer>(ro);
    } catch (const platform::PlatformUnavailable& e) {
        state.SkipWithError(e.what());
        return;
    }
    core::ManualClock clock;
    engine::Runtime runtime(clock);
    engine::Presentation presentation(runtime);
    runtime.AddSystem(*renderer);
    runtime.LoadScene("busy", bench::BuildBusyScene);
    auto step = [&] {
        clock.Advance(1.0 / 60.0);
        runtime.RunFrame();
        renderer->Finish();
    };
    for (int i = 0; i < 120; ++i) step();  // uploads, list growth, a steady particle count

    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const std::uint64_t before = bench::AllocationCount();
        step();
        allocations += bench::AllocationCount() - before;
        ++frames;
    }
    const platform::RenderStats& st = renderer->stats();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["mesh_draws"] = st.meshDraws;
    state.counters["meshes"] = st.meshInstances;
    state.counters["ui_graphics"] = st.graphics;
    state.counters["samples"] = renderer->samples();
    if (const char* shot = std::getenv("ARENA_BENCH_SCREENSHOT")) platform::WriteScreenshot(shot);
    state.SetLabel(window->glRenderer());
    runtime.RemoveSystem(*renderer);
}
BENCHMARK(BM_RenderBusyScene)->Arg(-1)->Arg(4)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
