// One frame of a scene the size of a busy level: 2,000 objects, 4,000 components, 500 with a
// per-frame update and 200 running a routine that waits a frame in a loop.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "core/Clock.h"
#include "engine/Runtime.h"

namespace {

class Idle : public engine::Component {};

class Spinner : public engine::Component {
public:
    void Update() { angle += 1.0f; }
    float angle = 0.0f;
};

class Pulser : public engine::Component {
public:
    void Start() { StartRoutine(Pulse()); }
    engine::Routine Pulse() {
        while (true) {
            ++beats;
            co_await engine::WaitFrame{};
        }
    }
    int beats = 0;
};

void BM_RuntimeFrame(benchmark::State& state) {
    core::ManualClock clock;
    engine::Runtime runtime(clock);
    runtime.LoadScene("bench", [](engine::Scene& s) {
        int updaters = 0, pulsers = 0;
        for (int i = 0; i < 2000; ++i) {
            engine::GameObject* parent = i % 10 == 0 ? nullptr : s.Find("Group" + std::to_string(i / 10 * 10), true);
            engine::GameObject& o = s.CreateObject(i % 10 == 0 ? "Group" + std::to_string(i) : "Item", parent);
            if (updaters < 500 && i % 4 == 0) {
                o.AddComponent<Spinner>();
                ++updaters;
            } else if (pulsers < 200 && i % 4 == 1) {
                o.AddComponent<Pulser>();
                ++pulsers;
            } else {
                o.AddComponent<Idle>();
            }
            o.AddComponent<Idle>();
        }
    });
    // Warm up: starts, first routine passes, pass lists sorted.
    for (int i = 0; i < 10; ++i) {
        clock.Advance(1.0 / 60.0);
        runtime.RunFrame();
    }
    bench::AllocationTally allocs;
    for (auto _ : state) {
        clock.Advance(1.0 / 60.0);
        allocs.Measure([&] { runtime.RunFrame(); });
    }
    state.counters["allocs_per_frame"] = allocs.PerPiece();
}
BENCHMARK(BM_RuntimeFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
