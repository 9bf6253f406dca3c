// One frame of a round's presentation: a canvas of 40 UI elements (images, texts, buttons, a
// toggle), 5 animators tweening scale, alpha and anchored position with end-of-clip events,
// two looping particle effects, three cameras, 60 mesh renderers, a finger tapping the UI
// every 10 frames, and the renderer's draw list rebuilt each frame.
#include <benchmark/benchmark.h>

#include <charconv>
#include <string>

#include "AllocationCounter.h"
#include "core/Clock.h"
#include "engine/Runtime.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorControllerLoader.h"
#include "engine/input/ScriptedInput.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Presentation.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace {

// Builds a fixed scene, then times a scripted frame of it: each step queues input, advances a
// manual clock by 1/60 s, runs the runtime and rebuilds the draw list. Counter's methods are
// reached by name through its Operations table, from clip events in this JSON and from the button
// and toggle handlers that BuildScene wires up. The controller stays in Idle until the Pump
// trigger, plays the 0.3 s Pump clip, then goes back. Its parameter name must match the string
// Counter hashes.
constexpr const char* kPulse = R"({
  "parameters": [ {"name": "Pump", "type": "trigger"} ],
  "clips": [
    {"name": "Idle", "length": 1.0, "loop": true,
     "tracks": [ {"property": "alpha", "keys": [ {"t": 0, "v": 1}, {"t": 0.5, "v": 0.4}, {"t": 1, "v": 1} ]},
                 {"property": "anchoredPosition", "keys": [ {"t": 0, "v": [0, 0]}, {"t": 1, "v": [0, 40]} ]} ],
     "events": [ {"time": 1.0, "function": "OnLoop"} ]},
    {"name": "Pump", "length": 0.3,
     "tracks": [ {"property": "scale", "keys": [ {"t": 0, "v": [1, 1, 1]}, {"t": 0.15, "v": [1.3, 1.3, 1]}, {"t": 0.3, "v": [1, 1, 1]} ]} ],
     "events": [ {"time": 0.3, "function": "OnAnimationComplete"} ]} ],
  "states": [ {"name": "Idle", "clip": "Idle"}, {"name": "Pump", "clip": "Pump"} ],
  "transitions": [ {"from": "Idle", "to": "Pump", "conditions": [ {"parameter": "Pump"} ]},
                   {"from": "Pump", "to": "Idle", "exitTime": 1} ]
})";

/// Stands in for the HUD code: rewrites its counter text each frame and pumps its animator.
class Counter : public engine::Component {
public:
    // Caches the siblings that Update dereferences without a null check, so Text and Animator must
    // be on the object before this runs; BuildScene adds both ahead of the Counter.
    void Awake() {
        text_ = GetComponent<engine::Text>();
        animator_ = GetComponent<engine::Animator>();
    }
    void Update() {
        ++value_;
        // Sixteen bytes hold any 32-bit int, at most 11 characters with the sign. to_chars writes
        // no terminating zero, so the text goes out with an explicit length: 345 gives end - buf =
        // 3.
        char buf[16];
        const auto end = std::to_chars(buf, buf + sizeof buf, value_).ptr;
        text_->SetText(std::string_view(buf, static_cast<std::size_t>(end - buf)));
        // At 1/60 s a frame this comes every 0.75 s, longer than the 0.3 s Pump clip, so a pump
        // can finish before the next trigger.
        if (value_ % 45 == 0) animator_->SetTrigger(kPump);
    }
    void OnLoop() { ++loops; }
    void OnAnimationComplete() { ++pumps; }
    void OnPressed() { ++presses; }
    // These strings are the ones used by the controller's events and the onClick and
    // onValueChanged lists; changing one means changing it there too.
    template <class V> static void Operations(V& v) {
        v("OnLoop", &Counter::OnLoop);
        v("OnAnimationComplete", &Counter::OnAnimationComplete);
        v("OnPressed", &Counter::OnPressed);
    }
    int loops = 0;
    int pumps = 0;
    int presses = 0;

private:
    static inline const int kPump = engine::Animator::StringToHash("Pump");
    engine::Text* text_ = nullptr;
    engine::Animator* animator_ = nullptr;
    int value_ = 0;
};

void BuildScene(engine::Scene& s) {
    const auto pulse = engine::ParseAnimatorController(kPulse, "pulse.json");
    auto material = std::make_shared<engine::Material>();

    engine::GameObject& cam = s.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>().depth = -1;
    // The props' layers cycle through 0 to 7, so bit 7 matches i = 7, 15 and so on up to 55: seven
    // of the 60.
    s.CreateObject("Gradient Cam").AddComponent<engine::Camera>().cullingMask = 1 << 7;
    s.CreateObject("Extra Cam").AddComponent<engine::Camera>().depth = 3;
    for (int i = 0; i < 60; ++i) {
        engine::GameObject& o = s.CreateObject("Prop");
        o.SetLayer(i % 8);
        o.AddComponent<engine::MeshFilter>();
        o.AddComponent<engine::MeshRenderer>().SetMaterial(material);
    }
    for (int i = 0; i < 2; ++i) {
        auto& fx = s.CreateObject("Confetti").AddComponent<engine::ParticleSystem>();
        // 60 particles a second living 1 s each leave about 60 alive, well under the cap of 200.
        fx.rateOverTime = 60.0f;
        fx.startLifetimeMin = fx.startLifetimeMax = 1.0f;
        fx.maxParticles = 200;
    }

    engine::GameObject& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    // Element 0 is a counter, so this is set before element 1 needs a target. The five buttons and
    // five toggles all report to that one Counter.
    Counter* first = nullptr;
    for (int i = 0; i < 40; ++i) {
        engine::GameObject& o = s.CreateObject("Element", &canvas);
        auto& rt = o.AddComponent<engine::RectTransform>();
        rt.SetSizeDelta({200, 80});
        // Four columns 220 apart and ten rows 150 apart keep the 200 by 80 elements from
        // overlapping: element 1 gets (-110, -700), element 39 gets (330, 650).
        rt.SetAnchoredPosition({static_cast<float>((i % 4) * 220 - 330), static_cast<float>((i / 4) * 150 - 700)});
        if (i % 8 == 0) {  // five counters with animators
            o.AddComponent<engine::Text>();
            o.AddComponent<engine::Animator>().controller = pulse;
            Counter& c = o.AddComponent<Counter>();
            if (first == nullptr) first = &c;
        } else if (i % 8 == 1) {
            o.AddComponent<engine::Image>();
            o.AddComponent<engine::Button>().onClick = {{first, "OnPressed"}};
        } else if (i % 8 == 2) {
            o.AddComponent<engine::Image>();
            o.AddComponent<engine::Toggle>().onValueChanged = {{first, "OnPressed"}};
        } else if (i % 2 == 0) {
            o.AddComponent<engine::Image>().SetFillAmount(0.5f);
        } else {
            o.AddComponent<engine::Text>().SetText("label");
        }
    }
}

void BM_PresentationFrame(benchmark::State& state) {
    core::ManualClock clock;
    engine::Runtime runtime(clock);
    engine::ScriptedInput input;
    engine::Presentation presentation(runtime, &input);
    // The tap position depends on this size: the centre is (540, 960), and adding element 1's
    // offset of (-110, -700) gives (430, 260).
    engine::Screen::SetResolution(1080, 1920);
    runtime.LoadScene("bench", BuildScene);
    engine::DrawList draw;

    int frame = 0;
    // Input is queued before RunFrame so that this frame can handle it, and the draw list is built
    // afterwards so that it shows the frame's updates.
    auto step = [&] {
        // A tap on a button (element 1: second column, first row) every 10 frames.
        if (frame % 10 == 0) input.Tap(0, {540.0f - 110.0f, 960.0f - 700.0f});
        clock.Advance(1.0 / 60.0);
        runtime.RunFrame();
        engine::Presentation::BuildDrawList(draw);
        ++frame;
    };
    // Warm up: starts, first passes, every list grown to its steady size.
    for (int i = 0; i < 300; ++i) step();

    // Created after the warm-up, so allocations made while the lists grow stay out of
    // allocs_per_frame.
    bench::AllocationTally allocs;
    for (auto _ : state) allocs.Measure(step);
    state.counters["allocs_per_frame"] = allocs.PerPiece();
    state.counters["draw_items"] = static_cast<double>(draw.items.size());
    state.counters["ui_graphics"] = static_cast<double>(draw.graphics.size());
    state.counters["presses"] = static_cast<double>(presentation.ui().handledPresses());
}
BENCHMARK(BM_PresentationFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
