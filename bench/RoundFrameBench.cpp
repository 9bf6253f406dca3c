// Frames of a round of scene 1 in play: eleven characters steering (the player by a scripted
// finger circling its start point), physics steps, contacts, pools and board refreshes. A round
// that ends is set up again outside the timing, so frozen frames never count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "AllocationCounter.h"
#include "app/Game.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/Services.h"
#include "engine/Time.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Screen.h"
#include "round/GameManager.h"

extern "C" volatile bool arena_alloc_trap;

namespace {

struct RoundRig {
    core::ManualClock clock;
    engine::ScriptedInput input;
    std::unique_ptr<arena::Game> game;
    int frameInRound = 0;

    RoundRig() {
        core::Services::Reset();
        engine::Screen::SetResolution(1080, 1920);
        game = std::make_unique<arena::Game>(clock, arena::GameOptions::Scripted());
        game->SetInputSource(&input);
    }
    void Step() {
        clock.Advance(1.0 / 60.0);
        game->Frame();
    }
    // A fresh round of scene 1, past the intro tap, with the finger down.
    void StartRound() {
        game->LoadScene(1);
        Step();
        Step();
        input.Tap(0, {540, 960});
        for (int i = 0; i < 3; ++i) Step();
        input.TouchDown(1, {540, 600});
        Step();
        frameInRound = 0;
    }
    bool Ended() {
        arena::GameManager* gm = arena::GameManager::Instance();
        return gm == nullptr || gm->roundEnding();
    }
    void SteerAndStep() {
        const float a = static_cast<float>(frameInRound++) * 0.03f;
        input.TouchMove(1, {540.0f + 150.0f * std::cos(a), 600.0f + 150.0f * std::sin(a)});
        Step();
    }
};

void BM_RoundFrame(benchmark::State& state) {
    core::Log::SetEnabled(false);
    RoundRig rig;
    rig.StartRound();
    for (int i = 0; i < 120; ++i) rig.SteerAndStep();  // warm-up: pools, contact arrays, sorting
    std::vector<double> micros;
    micros.reserve(1 << 20);
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        if (rig.Ended()) {
            state.PauseTiming();
            rig.StartRound();
            for (int i = 0; i < 120; ++i) rig.SteerAndStep();
            state.ResumeTiming();
        }
        const std::uint64_t before = bench::AllocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        arena_alloc_trap = frames > 200;
        rig.SteerAndStep();
        arena_alloc_trap = false;
        const auto t1 = std::chrono::steady_clock::now();
        allocations += bench::AllocationCount() - before;
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    if (!micros.empty()) {
        std::sort(micros.begin(), micros.end());
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
}
BENCHMARK(BM_RoundFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Repetitions(3);

}  // namespace
