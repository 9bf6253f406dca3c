// Frames of a round in play, on every scene of the build list (by build index): every
// character steering (the player by a scripted finger circling its start point), physics
// steps, contacts, pools, texts and board refreshes. The measured frames are always the same
// stretch of a round: frames 120 to 120 + kWindow after the tap; then the round is set up
// again outside the timing, so frozen end frames never count.
//
// BM_RoundFrame reports the whole frame and, as `bullet_us`, the part of it spent inside
// Bullet's own step. BM_RoundPhysicsBare steps a plain Bullet world copied from the same
// round at the same fixed rate, its bodies moved with the velocities they had in the round
// frame by frame: what the physics of those frames costs with none of the game around it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "AllocationCounter.h"
#include "app/Game.h"
#include "characters/EnemyManager.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Services.h"
#include "engine/Time.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/BareWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Screen.h"
#include "engine/scene/AssetsFolder.h"
#include "engine/scene/BuildList.h"
#include "round/GameManager.h"

extern "C" volatile bool arena_alloc_trap;

namespace {

constexpr int kWarmUpFrames = 120;  // pools, contact arrays, sorting
constexpr int kWindow = 1200;       // frames measured per round: 20 s of play

struct RoundRig {
    core::ManualClock clock;
    engine::ScriptedInput input;
    std::unique_ptr<arena::Game> game;
    int scene = 1;
    int frameInRound = 0;

    explicit RoundRig(int sceneIndex) : scene(sceneIndex) {
        core::Services::Reset();
        engine::Screen::SetResolution(1080, 1920);
        game = std::make_unique<arena::Game>(clock, arena::GameOptions::Scripted());
        game->SetInputSource(&input);
    }
    void Step() {
        clock.Advance(1.0 / 60.0);
        game->Frame();
    }
    // A fresh round, past the intro tap, with the finger down, warmed up.
    void StartRound() {
        core::Random::Shared().Seed(1);  // the same round every time
        game->LoadScene(scene);
        Step();
        Step();
        input.Tap(0, {540, 960});
        for (int i = 0; i < 3; ++i) Step();
        input.TouchDown(1, {540, 600});
        Step();
        frameInRound = 0;
        for (int i = 0; i < kWarmUpFrames; ++i) SteerAndStep();
    }
    bool Ended() {
        arena::GameManager* gm = arena::GameManager::Instance();
        return gm == nullptr || gm->roundEnding() || frameInRound >= kWarmUpFrames + kWindow;
    }
    void SteerAndStep() {
        const float a = static_cast<float>(frameInRound++) * 0.03f;
        input.TouchMove(1, {540.0f + 150.0f * std::cos(a), 600.0f + 150.0f * std::sin(a)});
        Step();
    }
    int Characters() const {
        arena::EnemyManager* roster = arena::EnemyManager::Instance();
        return roster != nullptr ? static_cast<int>(roster->enemies().size()) : 0;
    }
};

// Every scene of the build list, by build index: the frame cost as characters grow.
void EveryScene(benchmark::internal::Benchmark* b) {
    const auto list = engine::BuildList::Load(engine::LocateAssets(std::nullopt));
    for (std::size_t i = 0; i < list.scenes.size(); ++i) b->Arg(static_cast<int>(i));
}

int SceneOf(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void BM_RoundFrame(benchmark::State& state) {
    core::Log::SetEnabled(false);
    RoundRig rig(SceneOf(state));
    rig.StartRound();
    std::vector<double> micros;
    micros.reserve(1 << 20);
    bench::AllocationTally allocs;
    double bullet = 0.0;
    for (auto _ : state) {
        if (rig.Ended()) {
            state.PauseTiming();
            rig.StartRound();
            state.ResumeTiming();
        }
        const engine::PhysicsWorld& physics = *engine::PhysicsWorld::Current();
        const double bulletBefore = physics.bulletSeconds();
        std::chrono::steady_clock::time_point t0, t1;
        allocs.Measure([&] {
            t0 = std::chrono::steady_clock::now();
            arena_alloc_trap = allocs.pieces() > 200;
            rig.SteerAndStep();
            arena_alloc_trap = false;
            t1 = std::chrono::steady_clock::now();
        });
        bullet += physics.bulletSeconds() - bulletBefore;
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    const double perFrame = allocs.pieces() > 0 ? 1.0 / static_cast<double>(allocs.pieces()) : 0.0;
    state.counters["allocs_per_frame"] = allocs.PerPiece();
    state.counters["bullet_us"] = bullet * 1e6 * perFrame;
    state.counters["characters"] = rig.Characters();
    state.counters["scene"] = rig.scene;
    if (!micros.empty()) {
        std::sort(micros.begin(), micros.end());
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
}
BENCHMARK(BM_RoundFrame)->Apply(EveryScene)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Repetitions(3);

void BM_RoundPhysicsBare(benchmark::State& state) {
    core::Log::SetEnabled(false);
    // The velocities of the bodies over the measured stretch, recorded in one round; then the
    // same round again up to where the stretch starts, copied. The second game is not stepped
    // again, so the shapes the copy shares stay as they were.
    std::vector<core::Vec3> velocities;  // frame-major
    std::vector<int> stepsInFrame;
    std::vector<const engine::Rigidbody*> bodies;
    {
        RoundRig recorder(SceneOf(state));
        recorder.StartRound();
        std::unique_ptr<engine::BareWorld> layout = engine::BareWorld::CopyOf(*engine::PhysicsWorld::Current(), bodies);
        while (!recorder.Ended()) {
            for (const engine::Rigidbody* b : bodies) velocities.push_back(b != nullptr ? b->velocity() : core::Vec3{});
            const long long before = engine::PhysicsWorld::Current()->stepCount();
            recorder.SteerAndStep();
            stepsInFrame.push_back(static_cast<int>(engine::PhysicsWorld::Current()->stepCount() - before));
        }
    }
    RoundRig rig(SceneOf(state));
    rig.StartRound();
    std::unique_ptr<engine::BareWorld> bare = engine::BareWorld::CopyOf(*engine::PhysicsWorld::Current(), bodies);
    const std::size_t n = bodies.size();
    const int frames = static_cast<int>(stepsInFrame.size());
    if (frames == 0 || velocities.size() != static_cast<std::size_t>(frames) * n) {
        state.SkipWithError("the two rounds differ");
        return;
    }
    const float dt = engine::Time::fixedDeltaTime();
    int frame = 0;
    for (auto _ : state) {
        if (frame == frames) frame = 0;  // around again: the copy carries on from where its bodies went
        for (int s = 0; s < stepsInFrame[static_cast<std::size_t>(frame)]; ++s) {
            for (std::size_t i = 0; i < n; ++i) {
                bare->SetVelocity(static_cast<int>(i), velocities[static_cast<std::size_t>(frame) * n + i]);
            }
            bare->Step(dt);
        }
        ++frame;
    }
    state.counters["bodies"] = static_cast<double>(n);
    state.counters["scene"] = rig.scene;
    state.counters["frames_recorded"] = frames;
}
BENCHMARK(BM_RoundPhysicsBare)->Apply(EveryScene)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Repetitions(3);

}  // namespace
