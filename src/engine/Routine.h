#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>

#include "engine/RoutineFramePool.h"

namespace engine {

class Component;
class RoutineScheduler;

/// A timed routine: a coroutine that a component starts and that waits on game time or frames.
///
///     engine::Routine Blink() {
///         while (true) {
///             co_await engine::WaitSeconds{0.5f};
///             ...
///         }
///     }
///     _blink = StartRoutine(Blink());
///
/// The body runs at once up to its first wait. Every wait resumes in a later frame, in the
/// routine step after the frame's updates. Frames come from `RoutineFramePool`.
class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        std::uint32_t slot = 0;  // index of this routine in its scheduler
        std::exception_ptr error;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        static void* operator new(std::size_t size) { return RoutineFramePool::Allocate(size); }
        static void operator delete(void* block, std::size_t size) { RoutineFramePool::Free(block, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Gives up ownership of the coroutine (the scheduler takes it over).
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    bool Valid() const { return static_cast<bool>(handle_); }

private:
    Handle handle_{};
};

/// Identifies a started routine; stale handles (finished or stopped routines) are harmless.
struct RoutineHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  ///< 0 = no routine
    explicit operator bool() const { return generation != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

/// Waits `seconds` of game time (scaled): resumes in the first later frame whose game time has
/// reached the suspension time plus `seconds`. Zero or less resumes next frame; at time scale 0
/// it never resumes until time runs again.
struct WaitSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Waits `seconds` of real time (unscaled): also runs while the game is frozen, for what plays
/// on a paused screen. Resumes in the first later frame whose real time has reached the
/// suspension time plus `seconds`.
struct WaitSecondsRealtime {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Waits one frame: resumes in the next frame's routine step.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
