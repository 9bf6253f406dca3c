#pragma once

#include <cstdint>
#include <vector>

#include "engine/Routine.h"

namespace engine {

class Component;

/// Owns every running routine and resumes them once per frame, after the updates.
///
/// Routines resume in one pass, in the order they suspended; a routine that suspends during
/// the pass waits for a later frame. Slots and queues are reused, so a steady game allocates
/// nothing here.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs the body up to its first wait and returns its handle. On an inactive object it
    /// logs an error, never runs the body and returns an empty handle.
    RoutineHandle Start(Component& owner, Routine routine);
    /// Stops one routine of `owner`; a running routine stops at its next wait.
    void Stop(Component& owner, RoutineHandle handle);
    void StopAll(Component& owner);
    /// Destroys every routine (the runtime is going away).
    void Clear();

    /// The routine step of a frame: `frame` is the frame number, `gameTime` its game time.
    void ResumeDue(std::uint64_t frame, double gameTime);

    int RunningCount() const { return running_; }

    // Called by the awaiters.
    void SuspendForFrame(std::uint32_t slot);
    void SuspendForSeconds(std::uint32_t slot, float seconds);
    void SuspendForRealSeconds(std::uint32_t slot, float seconds);

private:
    enum class Wait : std::uint8_t { None, Frame, Seconds, RealSeconds };
    struct Slot {
        Routine::Handle coroutine{};
        Component* owner = nullptr;
        std::uint32_t generation = 1;
        bool alive = false;
        bool executing = false;
        bool stopRequested = false;
        Wait wait = Wait::None;
        double resumeAt = 0.0;  // game time for Wait::Seconds, real time for RealSeconds
        std::uint64_t suspendedFrame = 0;
    };
    struct Waiting {
        std::uint32_t slot;
        std::uint32_t generation;
    };

    void Enqueue(std::uint32_t slot);
    void Execute(std::uint32_t slot);
    void Finish(std::uint32_t slot);
    bool IsDue(const Slot& s, std::uint64_t frame, double gameTime, double realTime) const;

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<Waiting> queue_;    // suspension order
    std::vector<Waiting> carried_;  // not yet due, during a pass
    std::vector<Waiting> fresh_;    // suspended during a pass
    bool inPass_ = false;
    int running_ = 0;
};

}  // namespace engine
