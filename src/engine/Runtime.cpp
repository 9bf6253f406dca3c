#include "engine/Runtime.h"

#include <algorithm>
#include <stdexcept>

#include "core/Clock.h"
#include "core/Notice.h"
#include "engine/RuntimeSystem.h"
#include "engine/Time.h"

namespace engine {
namespace {
Runtime* gCurrent = nullptr;
// Scene generations count across runtimes too, so a cache from an earlier runtime is stale.
std::uint64_t gSceneGeneration = 0;
}  // namespace

Runtime::Runtime(core::RealTimeClock& clock) : clock_(&clock) {
    if (gCurrent != nullptr) throw std::logic_error("Runtime: only one runtime may exist at a time");
    gCurrent = this;
    Time::state_ = Time::State{};
    Time::state_.clock = clock_;
    Time::state_.clockStart = clock_->Now();
    Time::state_.lastClock = Time::state_.clockStart;
    systems_.reserve(16);
    // Room for a busy round, so that what joins mid-round does not grow the lists.
    enabled_.animators.Reserve(256);
    enabled_.particleSystems.Reserve(256);
    enabled_.renderers.Reserve(4096);
    enabled_.cameras.Reserve(8);
    enabled_.canvases.Reserve(32);
}

Runtime::~Runtime() {
    if (scene_) {
        for (RuntimeSystem* s : systems_) s->OnSceneUnloading(*scene_);
        scene_->Unload();
        scene_.reset();
    }
    routines_.Clear();
    Time::state_.clock = nullptr;
    // The notice is process-wide: a failure of this run must not be drawn over the next
    // runtime's first seconds (a new window shows the current notice).
    core::Notice::Clear();
    gCurrent = nullptr;
}

Runtime& Runtime::Current() {
    if (gCurrent == nullptr) throw std::logic_error("Runtime::Current: no runtime exists");
    return *gCurrent;
}

bool Runtime::HasCurrent() { return gCurrent != nullptr; }

EnabledComponents& EnabledComponents::Current() {
    if (gCurrent != nullptr) return gCurrent->enabled();
    static EnabledComponents none;  // stays empty: components join only their scene's runtime
    return none;
}

Scene& Runtime::scene() {
    if (!scene_) throw std::logic_error("Runtime::scene: no scene is loaded yet");
    return *scene_;
}

Scene& Runtime::LoadScene(std::string name, const SceneBuilder& build, int buildIndex) {
    if (inFrame_) throw std::logic_error("LoadScene during a frame: use RequestScene, which loads at the next frame");
    if (scene_) {
        for (RuntimeSystem* s : systems_) s->OnSceneUnloading(*scene_);
        scene_->Unload();
        scene_.reset();
    }
    sceneGeneration_ = ++gSceneGeneration;
    scene_ = std::make_unique<Scene>(*this, std::move(name));
    scene_->SetBuildIndex(buildIndex);
    {
        Scene::BuildBatch batch(*scene_);
        if (build) build(*scene_);
    }
    for (RuntimeSystem* s : systems_) s->OnSceneLoaded(*scene_);
    // A scene's first frame has no delta, like the very first frame: its director's set-up
    // (which freezes the game behind the intro) runs before any time passes in the new scene.
    firstFrame_ = true;
    return *scene_;
}

void Runtime::RequestScene(std::string name, SceneBuilder build, int buildIndex) {
    if (!build) build = [](Scene&) {};  // an empty scene is a request too
    pending_ = PendingScene{std::move(name), std::move(build), buildIndex};
}

void Runtime::AddSystem(RuntimeSystem& system) {
    if (std::find(systems_.begin(), systems_.end(), &system) == systems_.end()) systems_.push_back(&system);
}

void Runtime::RemoveSystem(RuntimeSystem& system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), &system), systems_.end());
}

void Runtime::AdvanceTime() {
    Time::State& t = Time::state_;
    const double now = clock_->Now();
    double real = now - t.lastClock;
    t.lastClock = now;
    if (firstFrame_ || real < 0.0) real = 0.0;
    firstFrame_ = false;
    real = std::min(real, Time::kMaximumDelta);
    t.scale = t.requestedScale;
    t.unscaledDelta = real;
    t.delta = real * static_cast<double>(t.scale);
    t.gameTime += t.delta;
    ++t.frameCount;
}

void Runtime::RunFrame() {
    if (pending_.build) {
        PendingScene next = std::move(pending_);
        pending_ = PendingScene{};
        LoadScene(std::move(next.name), next.build, next.buildIndex);
    }
    if (!scene_) throw std::logic_error("RunFrame: no scene is loaded");
    inFrame_ = true;
    struct FrameGuard {
        bool& flag;
        ~FrameGuard() { flag = false; }
    } guard{inFrame_};
    Scene& s = *scene_;

    for (RuntimeSystem* sys : systems_) sys->OnFrameBegin();
    AdvanceTime();
    s.RunStarts();

    Time::State& t = Time::state_;
    lastFixedSteps_ = 0;
    while (t.fixedTime + Time::kFixedStep <= t.gameTime + 1e-6) {
        t.fixedTime += Time::kFixedStep;
        t.inFixedStep = true;
        s.RunStarts();
        s.RunFixedUpdate();
        for (RuntimeSystem* sys : systems_) sys->OnFixedStep(Time::kFixedStep);
        t.inFixedStep = false;
        ++lastFixedSteps_;
    }

    for (RuntimeSystem* sys : systems_) sys->OnBeforeUpdate();
    s.RunUpdate();
    routines_.ResumeDue(t.frameCount, t.gameTime);
    for (RuntimeSystem* sys : systems_) sys->OnAnimate(static_cast<float>(t.delta));
    s.RunStarts();
    s.RunLateUpdate();
    s.FlushDestroyed();
    for (RuntimeSystem* sys : systems_) sys->OnFrameEnd();
}

}  // namespace engine
