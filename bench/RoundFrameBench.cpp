// Frames of a round in play, on every scene of the build list (by build index): every
// character steering (the player by a scripted finger circling its start point), physics
// steps, contacts, pools, texts and board refreshes. The measured frames are always the same
// stretch of the first round of a fresh game: frames 120 to 120 + kWindow after the tap; then
// a new game sets the round up again outside the timing, so frozen end frames never count.
//
// BM_RoundFrame reports the whole frame and, as `bullet_us`, the part of it spent inside
// Bullet's own step. BM_RoundPhysicsBare replays the same stretch in a plain Bullet world at
// the same fixed rate: every step's objects (joining and leaving as they did), shapes, groups,
// masses, poses, velocities and sleeping states, recorded from the game's world just before
// each of its steps (BareWorld::Recording): what the physics of those frames costs with none
// of the game around it.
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

// One measured frame, out of line so that a profiler can count the measured frames alone
// (callgrind's --toggle-collect='*MeasuredFrame*'), without the warm-ups and round starts.
[[gnu::noinline]] void MeasuredFrame(RoundRig& rig) { rig.SteerAndStep(); }

void BM_RoundFrame(benchmark::State& state) {
    core::Log::SetEnabled(false);
    // A fresh game for every round: a round started again in the same game plays differently
    // (some state outlives the scene), and the stretch measured is the same one
    // BM_RoundPhysicsBare replays.
    auto rig = std::make_unique<RoundRig>(SceneOf(state));
    rig->StartRound();
    std::vector<double> micros;
    micros.reserve(1 << 20);
    bench::AllocationTally allocs;
    double bullet = 0.0;
    for (auto _ : state) {
        if (rig->Ended()) {
            state.PauseTiming();
            rig.reset();
            rig = std::make_unique<RoundRig>(SceneOf(state));
            rig->StartRound();
            state.ResumeTiming();
        }
        const engine::PhysicsWorld& physics = *engine::PhysicsWorld::Current();
        const double bulletBefore = physics.bulletSeconds();
        std::chrono::steady_clock::time_point t0, t1;
        allocs.Measure([&] {
            t0 = std::chrono::steady_clock::now();
            arena_alloc_trap = allocs.pieces() > 200;
            MeasuredFrame(*rig);
            arena_alloc_trap = false;
            t1 = std::chrono::steady_clock::now();
        });
        bullet += physics.bulletSeconds() - bulletBefore;
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    const double perFrame = allocs.pieces() > 0 ? 1.0 / static_cast<double>(allocs.pieces()) : 0.0;
    state.counters["allocs_per_frame"] = allocs.PerPiece();
    state.counters["bullet_us"] = bullet * 1e6 * perFrame;
    state.counters["characters"] = rig->Characters();
    state.counters["scene"] = rig->scene;
    if (!micros.empty()) {
        std::sort(micros.begin(), micros.end());
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
}
BENCHMARK(BM_RoundFrame)->Apply(EveryScene)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Repetitions(3);

void BM_RoundPhysicsBare(benchmark::State& state) {
    core::Log::SetEnabled(false);
    // The measured stretch of the round, played once with every Bullet step's inputs recorded;
    // the game is not stepped again, so the shapes the replay shares stay as they were.
    RoundRig rig(SceneOf(state));
    rig.StartRound();
    engine::BareWorld::Recording recording(*engine::PhysicsWorld::Current());
    const double bulletBefore = engine::PhysicsWorld::Current()->bulletSeconds();
    std::vector<int> stepsInFrame;
    while (!rig.Ended()) {
        const long long before = engine::PhysicsWorld::Current()->stepCount();
        rig.SteerAndStep();
        stepsInFrame.push_back(static_cast<int>(engine::PhysicsWorld::Current()->stepCount() - before));
    }
    recording.Stop();
    const double recordedBullet = engine::PhysicsWorld::Current()->bulletSeconds() - bulletBefore;
    if (!recording.replayable()) {
        state.SkipWithError("no step was recorded, or the scene went meanwhile");
        return;
    }
    std::unique_ptr<engine::BareWorld> bare = engine::BareWorld::Replaying(recording);
    const float dt = engine::Time::fixedDeltaTime();
    const int frames = static_cast<int>(stepsInFrame.size());
    int frame = 0;
    int step = 0;
    long long touching = 0;
    long long steps = 0;
    for (auto _ : state) {
        if (frame == frames) frame = step = 0;  // around again, as BM_RoundFrame starts the round again
        for (int s = 0; s < stepsInFrame[static_cast<std::size_t>(frame)]; ++s) {
            touching += bare->ReplayStep(step++, dt);
            ++steps;
        }
        ++frame;
    }
    // The game's own Bullet step over the recorded stretch, once, per frame (wall time): the
    // same steps as the replay's, for comparison.
    state.counters["game_bullet_us"] = recordedBullet * 1e6 / frames;
    state.counters["steps_recorded"] = recording.stepCount();
    state.counters["touching_points"] = steps > 0 ? static_cast<double>(touching) / static_cast<double>(steps) : 0.0;
    state.counters["scene"] = rig.scene;
    state.counters["frames_recorded"] = frames;
}
BENCHMARK(BM_RoundPhysicsBare)->Apply(EveryScene)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Repetitions(3);

}  // namespace
