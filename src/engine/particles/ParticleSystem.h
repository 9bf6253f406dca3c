#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/Random.h"
#include "core/Rgba.h"
#include "core/Vec3.h"
#include "engine/Component.h"
#include "engine/EnabledList.h"

namespace engine {

/// One live particle. Positions are world units, in world space or relative to the
/// system's object (`ParticleSystem::simulationSpace`).
struct Particle {
    core::Vec3 position{};
    core::Vec3 velocity{};  ///< world units per second
    core::Rgba color = core::Rgba::White();
    float size = 1.0f;
    float lifetime = 1.0f;  ///< seconds it lives in all
    float age = 0.0f;       ///< seconds it has lived
};

enum class ParticleColorMode {
    Color,      ///< every particle starts with startColorMax
    TwoColors,  ///< a random blend between startColorMin and startColorMax
};
enum class ParticleSimulationSpace { Local, World };
/// What happens once a system has stopped (stopped emitting and its last particle died).
enum class ParticleStopAction {
    None,
    Disable,   ///< deactivate the object
    Destroy,   ///< destroy the object
    Callback,  ///< call OnParticleSystemStopped() on the object's components
};
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

/// A particle effect, simulated in game time (it freezes with the time scale) by
/// ParticleSimulation, once a frame in the animation step.
///
/// Playback: Play starts emitting from time 0 (a playing system goes on). A system emits for
/// `duration` seconds after `startDelay`, `rateOverTime` particles per second plus the bursts;
/// a looping system then starts its next cycle, another one stops emitting and stops once its
/// last particle has died. Stop stops emitting (and, if asked, removes the particles). When a
/// system stops, its `stopAction` runs once. With `playOnAwake` set, enabling the component
/// (activating its object, as a pool does) clears it and plays it from the start.
/// Play, Stop, Clear and Rewind act on the systems of the object's active descendants too,
/// unless `withChildren` is false.
class ParticleSystem : public Component {
public:
    // ---- main ----
    float duration = 5.0f;  ///< seconds of emission per cycle
    bool looping = true;
    bool playOnAwake = true;
    float startDelay = 0.0f;  ///< seconds before the first emission
    float startLifetimeMin = 5.0f;
    float startLifetimeMax = 5.0f;
    float startSpeedMin = 5.0f;  ///< world units per second along the emission direction
    float startSpeedMax = 5.0f;
    float startSizeMin = 1.0f;  ///< world units
    float startSizeMax = 1.0f;
    ParticleColorMode startColorMode = ParticleColorMode::Color;
    core::Rgba startColorMin = core::Rgba::White();
    core::Rgba startColorMax = core::Rgba::White();
    float gravityModifier = 0.0f;  ///< fraction of gravity (9.81 downward) acting on particles
    int maxParticles = 1000;       ///< storage is reserved for this many when the system wakes
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    ParticleStopAction stopAction = ParticleStopAction::None;
    bool useUnscaledTime = false;  ///< simulate in real time, also while the game is frozen
    // ---- emission ----
    float rateOverTime = 10.0f;     ///< particles per second
    std::vector<float> burstTimes;  ///< seconds into each cycle
    std::vector<int> burstCounts;   ///< particles per burst, same order (up to 64 bursts)
    // ---- shape: a cone along the object's +z ----
    float shapeAngle = 25.0f;  ///< degrees from +z at the rim
    float shapeRadius = 1.0f;  ///< radius of the emitting disc
    int randomSeed = 0;        ///< 0: a seed of its own, in creation order within its scene

    template <class V> static void Fields(V& v) {
        v("duration", &ParticleSystem::duration);
        v("looping", &ParticleSystem::looping);
        v("playOnAwake", &ParticleSystem::playOnAwake);
        v("startDelay", &ParticleSystem::startDelay);
        v("startLifetimeMin", &ParticleSystem::startLifetimeMin);
        v("startLifetimeMax", &ParticleSystem::startLifetimeMax);
        v("startSpeedMin", &ParticleSystem::startSpeedMin);
        v("startSpeedMax", &ParticleSystem::startSpeedMax);
        v("startSizeMin", &ParticleSystem::startSizeMin);
        v("startSizeMax", &ParticleSystem::startSizeMax);
        v("startColorMode", &ParticleSystem::startColorMode);
        v("startColorMin", &ParticleSystem::startColorMin);
        v("startColorMax", &ParticleSystem::startColorMax);
        v("gravityModifier", &ParticleSystem::gravityModifier);
        v("maxParticles", &ParticleSystem::maxParticles);
        v("simulationSpace", &ParticleSystem::simulationSpace);
        v("stopAction", &ParticleSystem::stopAction);
        v("useUnscaledTime", &ParticleSystem::useUnscaledTime);
        v("rateOverTime", &ParticleSystem::rateOverTime);
        v("burstTimes", &ParticleSystem::burstTimes);
        v("burstCounts", &ParticleSystem::burstCounts);
        v("shapeAngle", &ParticleSystem::shapeAngle);
        v("shapeRadius", &ParticleSystem::shapeRadius);
        v("randomSeed", &ParticleSystem::randomSeed);
    }

    ~ParticleSystem() override;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    /// Removes every particle; playback goes on.
    void Clear(bool withChildren = true);
    /// Removes every particle and goes back to time 0 (a playing system starts over).
    void Rewind(bool withChildren = true);
    /// Emits `count` particles at once (within maxParticles).
    void Emit(int count);

    /// Playing: started and not stopped (also after the last emission of a one-shot, while
    /// particles live).
    bool isPlaying() const { return state_ == State::Playing; }
    bool isEmitting() const { return state_ == State::Playing && emitting_; }
    bool isStopped() const { return state_ == State::Stopped; }
    /// Seconds into the current cycle (the start delay included).
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    std::span<const Particle> particles() const { return particles_; }

    /// Advances by `dt` seconds of game time; true when the system stopped during this call.
    bool Simulate(float dt);
    /// Runs the stop action (ParticleSimulation calls it after a Simulate that returned true).
    void RunStopAction();

    /// Every enabled system on an active object.
    static const std::vector<ParticleSystem*>& all() { return EnabledComponents::Current().particleSystems.items(); }
    bool registered() const { return enabledSlot_ >= 0; }

private:
    friend struct LifeCycle;
    template <class> friend class EnabledList;
    void Awake();
    void OnEnable();
    void OnDisable();

    enum class State { Stopped, Playing, Stopping };
    template <class F> void ForSelfAndChildren(bool withChildren, F&& f);
    void PlaySelf();
    void RewindSelf();
    void EmitOne();

    State state_ = State::Stopped;
    bool emitting_ = false;
    float time_ = 0.0f;
    float emitDebt_ = 0.0f;          // fractional particles owed by the continuous rate
    std::uint64_t burstsFired_ = 0;  // bit i: burst i fired in this cycle
    std::vector<Particle> particles_;
    core::Random random_;
    int enabledSlot_ = -1;
};

}  // namespace engine
