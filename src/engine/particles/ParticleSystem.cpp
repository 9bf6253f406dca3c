#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "core/Angles.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {
constexpr float kGravity = 9.81f;
constexpr int kMaxBursts = 64;
constexpr std::size_t kMaxSpareStorage = 256;

// Own seeds count in creation order from 1 in every scene (a scene generation is never
// reused, across runtimes too): a scene loaded again, or in a fresh game of the same
// process, draws the same particles as its first load did.
std::uint64_t gSeedGeneration = 0;
std::uint64_t gNextSeed = 1;

std::uint64_t NextOwnSeed(const Runtime& runtime) {
    if (runtime.sceneGeneration() != gSeedGeneration) {
        gSeedGeneration = runtime.sceneGeneration();
        gNextSeed = 1;
    }
    return gNextSeed++;
}
}  // namespace

// The storage of systems gone, for the next to wake: a scene loaded again wakes about as many
// systems as the one before left, and each took a block of its own (52 KB at the default
// 1000 particles) that went back to the allocator at the unload. Held by a pointer that is
// never freed, so a system destroyed during static teardown still finds it.
static std::vector<std::vector<Particle>>& SpareStorage() {
    static auto* spare = [] {
        auto* s = new std::vector<std::vector<Particle>>;
        s->reserve(kMaxSpareStorage);
        return s;
    }();
    return *spare;
}

ParticleSystem::~ParticleSystem() {
    std::vector<std::vector<Particle>>& spare = SpareStorage();
    if (particles_.capacity() == 0 || spare.size() >= kMaxSpareStorage) return;
    particles_.clear();
    spare.push_back(std::move(particles_));
}

void ParticleSystem::Awake() {
    const auto room = static_cast<std::size_t>(std::max(0, maxParticles));
    // The smallest spare storage with room enough, else a new one.
    std::vector<std::vector<Particle>>& spare = SpareStorage();
    auto best = spare.end();
    for (auto it = spare.begin(); it != spare.end(); ++it) {
        if (it->capacity() >= room && (best == spare.end() || it->capacity() < best->capacity())) best = it;
    }
    if (room > 0 && best != spare.end()) {
        particles_ = std::move(*best);
        if (best != spare.end() - 1) *best = std::move(spare.back());
        spare.pop_back();
    }
    particles_.reserve(room);
    random_.Seed(randomSeed != 0 ? static_cast<std::uint64_t>(randomSeed)
                                 : NextOwnSeed(gameObject().scene().runtime()));
}

void ParticleSystem::OnEnable() {
    gameObject().scene().runtime().enabled().particleSystems.Add(*this);
    if (playOnAwake) {
        state_ = State::Stopped;
        RewindSelf();
        PlaySelf();
    }
}

void ParticleSystem::OnDisable() { gameObject().scene().runtime().enabled().particleSystems.Remove(*this); }

template <class F> void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
    f(*this);
    if (!withChildren) return;
    struct Walker {
        F& f;
        void operator()(const Transform& t) {
            for (const Transform* child : t.children()) {
                const GameObject& o = child->gameObject();
                if (!o.activeInHierarchy()) continue;
                for (const auto& c : o.components()) {
                    if (auto* ps = dynamic_cast<ParticleSystem*>(c.get()); ps != nullptr && !ps->destroyed()) f(*ps);
                }
                (*this)(*child);
            }
        }
    };
    Walker{f}(transform());
}

void ParticleSystem::PlaySelf() {
    if (state_ == State::Playing) return;
    if (state_ == State::Stopped || (!looping && time_ >= startDelay + duration)) {
        time_ = 0.0f;
        emitDebt_ = 0.0f;
        burstsFired_ = 0;
    }
    state_ = State::Playing;
    emitting_ = true;
}

void ParticleSystem::RewindSelf() {
    particles_.clear();
    time_ = 0.0f;
    emitDebt_ = 0.0f;
    burstsFired_ = 0;
    if (state_ == State::Playing) emitting_ = true;
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) { ps.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& ps) {
        if (ps.state_ == State::Stopped) return;
        ps.state_ = State::Stopping;
        ps.emitting_ = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) ps.particles_.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

void ParticleSystem::Rewind(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) { ps.RewindSelf(); });
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Particle p;
    // A point on the emitting disc, and a direction that tilts outward with its distance
    // from the centre, up to shapeAngle at the rim.
    const float radial = std::sqrt(random_.Value());
    const float phi = random_.Range(0.0f, 6.2831853f);
    const float tilt = shapeAngle * core::kDegToRad * radial;
    const core::Vec3 localPos{shapeRadius * radial * std::cos(phi), shapeRadius * radial * std::sin(phi), 0.0f};
    const core::Vec3 localDir{std::sin(tilt) * std::cos(phi), std::sin(tilt) * std::sin(phi), std::cos(tilt)};
    const float speed = random_.Range(startSpeedMin, startSpeedMax);
    if (simulationSpace == ParticleSimulationSpace::World) {
        const Transform& t = transform();
        p.position = t.TransformPoint(localPos);
        p.velocity = t.TransformDirection(localDir) * speed;
    } else {
        p.position = localPos;
        p.velocity = localDir * speed;
    }
    p.lifetime = std::max(1e-4f, random_.Range(startLifetimeMin, startLifetimeMax));
    p.size = random_.Range(startSizeMin, startSizeMax);
    p.color = startColorMode == ParticleColorMode::TwoColors
                  ? core::Rgba::Lerp(startColorMin, startColorMax, random_.Value())
                  : startColorMax;
    particles_.push_back(p);
}

bool ParticleSystem::Simulate(float dt) {
    // A stopped system still lets particles emitted by hand live out their lives.
    if (state_ == State::Stopped && particles_.empty()) return false;
    if (dt > 0.0f) {
        // Age and move the living particles; the dead leave by swapping with the last one.
        // Only the picture reads where particles are: undrawn, they just age.
        const bool moving = Screen::drawn();
        const core::Vec3 gravity{0.0f, -kGravity * gravityModifier, 0.0f};
        for (std::size_t i = 0; i < particles_.size();) {
            Particle& p = particles_[i];
            p.age += dt;
            if (p.age >= p.lifetime) {
                p = particles_.back();
                particles_.pop_back();
                continue;
            }
            if (moving) {
                p.velocity += gravity * dt;
                p.position += p.velocity * dt;
            }
            ++i;
        }
        if (state_ == State::Playing && emitting_) {
            float remaining = dt;
            // Cycles: a looping system may wrap within one step.
            for (int guard = 0; guard < 16 && remaining > 0.0f && emitting_; ++guard) {
                const float cycleEnd = startDelay + duration;
                const float step = std::min(remaining, std::max(0.0f, cycleEnd - time_));
                const float from = time_ - startDelay;
                time_ += step;
                remaining -= step;
                const float to = time_ - startDelay;
                if (to >= 0.0f) {
                    emitDebt_ += rateOverTime * (to - std::max(0.0f, from));
                    const int whole = static_cast<int>(emitDebt_);
                    emitDebt_ -= static_cast<float>(whole);
                    Emit(whole);
                    const std::size_t bursts =
                        std::min({burstTimes.size(), burstCounts.size(), static_cast<std::size_t>(kMaxBursts)});
                    for (std::size_t b = 0; b < bursts; ++b) {
                        const std::uint64_t bit = std::uint64_t{1} << b;
                        if ((burstsFired_ & bit) == 0 && burstTimes[b] <= to) {
                            burstsFired_ |= bit;
                            Emit(burstCounts[b]);
                        }
                    }
                }
                if (time_ >= cycleEnd) {
                    if (looping && duration > 0.0f) {
                        time_ -= duration;
                        burstsFired_ = 0;
                    } else {
                        emitting_ = false;
                    }
                }
            }
        }
    }
    if (state_ == State::Stopped) return false;
    const bool done = state_ == State::Stopping || (state_ == State::Playing && !emitting_);
    if (done && particles_.empty()) {
        state_ = State::Stopped;
        emitting_ = false;
        return true;
    }
    return false;
}

void ParticleSystem::RunStopAction() {
    switch (stopAction) {
        case ParticleStopAction::None: break;
        case ParticleStopAction::Disable: gameObject().SetActive(false); break;
        case ParticleStopAction::Destroy: gameObject().scene().Destroy(gameObject()); break;
        case ParticleStopAction::Callback: {
            Scene& scene = gameObject().scene();
            // Components may be added by a handler; index instead of iterating.
            const auto& comps = gameObject().components();
            for (std::size_t i = 0; i < comps.size(); ++i) {
                Component& c = *comps[i];
                if (c.destroyed()) continue;
                if (auto fn = c.type().callbacks.onParticleSystemStopped)
                    scene.Invoke(c, fn, "OnParticleSystemStopped");
            }
            break;
        }
    }
}

}  // namespace engine
