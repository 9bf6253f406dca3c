// Whole rounds of the real game as `arena sim` plays them: scene 1 (ten bots), the seek
// autopilot, 60 frames a second, from the scene load to the next button. `speedup` is game
// seconds per wall second and `frames/s` frames per wall second, the wall time being the
// whole iteration's: making the simulator and its game, the first scene's load, the round,
// and taking it all down again, as a one-round run of `arena sim` does. A round's cost swings
// with its seed (how many props break, where the pieces fall), so every run plays the same
// twenty rounds, seeds 1 to 20, once each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>

#include "app/Simulator.h"

namespace {

void BM_SimRound(benchmark::State& state) {
    double game = 0.0, wall = 0.0;
    std::int64_t frames = 0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            arena::SimOptions options;
            options.scene = 1;
            options.seed = seed++;
            std::ostringstream out;
            arena::Simulator sim(options, out);
            if (sim.Run() != 0) state.SkipWithError("a round hit the frame limit");
            game += sim.summary().gameSeconds;
            frames += sim.summary().frames;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["speedup"] = wall > 0.0 ? game / wall : 0.0;
    state.counters["frames/s"] = wall > 0.0 ? static_cast<double>(frames) / wall : 0.0;
}
BENCHMARK(BM_SimRound)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
