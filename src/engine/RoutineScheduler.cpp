/*
 * Runs coroutines in reusable slots. Start puts a routine in a slot and runs it at once; a wait
 * calls back through the promise into a Suspend method, which records when the routine is due and
 * queues it. ResumeDue walks the queue and hands due slots to Execute, which calls Finish when the
 * body is done, has failed or was asked to stop. Handles and queue entries carry the slot's
 * generation, so those left from an earlier routine are recognised and ignored.
 */
#include "engine/RoutineScheduler.h"

#include <string>

#include "core/Log.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace engine {

RoutineScheduler::RoutineScheduler() {
    slots_.reserve(1024);
    freeSlots_.reserve(1024);
    queue_.reserve(1024);
    carried_.reserve(1024);
    fresh_.reserve(1024);
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].alive && !slots_[i].executing) Finish(i);
    }
    queue_.clear();
    carried_.clear();
    fresh_.clear();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (!owner.gameObject().activeInHierarchy()) {
        core::Log::Error("Routine couldn't be started because the game object '" + owner.gameObject().Path() +
                         "' is inactive (" + owner.type().name + ")");
        h.destroy();
        return {};
    }
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.coroutine = h;
    s.owner = &owner;
    s.alive = true;
    s.stopRequested = false;
    s.wait = Wait::None;
    // Set before the first resume, since the body may reach a wait inside Execute and the awaiters
    // read both.
    h.promise().scheduler = this;
    h.promise().slot = index;
    ++owner.routineCount_;
    ++running_;
    // Copied out before Execute: a body that ends without waiting passes through Finish, which
    // raises the generation, so the returned handle is then already stale.
    const RoutineHandle handle{index, s.generation};
    Execute(index);
    return handle;
}

void RoutineScheduler::Stop(Component& owner, RoutineHandle handle) {
    if (!handle || handle.slot >= slots_.size()) return;
    Slot& s = slots_[handle.slot];
    if (!s.alive || s.generation != handle.generation || s.owner != &owner) return;
    // Destroying a coroutine that isn't suspended is undefined behaviour, so a running one is only
    // flagged; Execute finishes it once resume returns.
    if (s.executing) {
        s.stopRequested = true;
    } else {
        Finish(handle.slot);
    }
}

void RoutineScheduler::StopAll(Component& owner) {
    if (owner.routineCount_ == 0) return;
    for (std::uint32_t i = 0; i < slots_.size() && owner.routineCount_ > 0; ++i) {
        Slot& s = slots_[i];
        if (!s.alive || s.owner != &owner) continue;
        if (s.executing) {
            s.stopRequested = true;
        } else {
            Finish(i);
        }
    }
}

void RoutineScheduler::SuspendForFrame(std::uint32_t slot) {
    Slot& s = slots_[slot];
    s.wait = Wait::Frame;
    Enqueue(slot);
}

void RoutineScheduler::SuspendForSeconds(std::uint32_t slot, float seconds) {
    Slot& s = slots_[slot];
    s.wait = Wait::Seconds;
    // Game time advances by scaled deltas, so this wait stays pending while the time scale is 0.
    s.resumeAt = Time::timeAsDouble() + static_cast<double>(seconds);
    Enqueue(slot);
}

void RoutineScheduler::SuspendForRealSeconds(std::uint32_t slot, float seconds) {
    Slot& s = slots_[slot];
    s.wait = Wait::RealSeconds;
    s.resumeAt = static_cast<double>(Time::realtimeSinceStartup()) + static_cast<double>(seconds);
    Enqueue(slot);
}

// During a pass new waits go to `fresh_`, because appending to `queue_` could invalidate the loop
// in ResumeDue.
void RoutineScheduler::Enqueue(std::uint32_t slot) {
    Slot& s = slots_[slot];
    s.suspendedFrame = static_cast<std::uint64_t>(Time::frameCount());
    (inPass_ ? fresh_ : queue_).push_back({slot, s.generation});
}

bool RoutineScheduler::IsDue(const Slot& s, std::uint64_t frame, double gameTime, double realTime) const {
    if (s.suspendedFrame >= frame) return false;  // never in the frame that suspended it
    if (s.wait == Wait::Frame) return true;
    const double now = s.wait == Wait::RealSeconds ? realTime : gameTime;
    // With `resumeAt` 2.0, a clock at 1.9999995 already counts as due.
    return now + 1e-6 >= s.resumeAt;  // same tie rule as fixed steps
}

void RoutineScheduler::ResumeDue(std::uint64_t frame, double gameTime) {
    if (queue_.empty()) return;
    inPass_ = true;
    const double realTime = Time::realtimeSinceStartup();
    carried_.clear();
    fresh_.clear();
    for (const Waiting w : queue_) {
        Slot& s = slots_[w.slot];
        if (!s.alive || s.generation != w.generation) continue;  // stopped meanwhile
        if (!IsDue(s, frame, gameTime, realTime)) {
            carried_.push_back(w);
            continue;
        }
        s.wait = Wait::None;
        Execute(w.slot);
    }
    inPass_ = false;
    // Older waits stay ahead of new ones: if A, B, C are queued, B isn't due, A waits again and C
    // ends, the queue becomes B, A.
    queue_.swap(carried_);
    queue_.insert(queue_.end(), fresh_.begin(), fresh_.end());
    fresh_.clear();
}

void RoutineScheduler::Execute(std::uint32_t index) {
    Routine::Handle h = slots_[index].coroutine;
    slots_[index].executing = true;
    h.resume();
    Slot& s = slots_[index];  // the slot list may have grown while the body ran
    s.executing = false;
    // Finish destroys the promise and clears the slot's owner, so both error and owner are taken
    // out first. The body's exception is caught here, which lets a pass go on to the next routine.
    if (std::exception_ptr error = h.promise().error) {
        h.promise().error = nullptr;
        Component& owner = *s.owner;
        Finish(index);
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            ReportCallbackFailure(owner, "routine", e.what());
        } catch (...) {
            ReportCallbackFailure(owner, "routine", "unknown exception");
        }
        return;
    }
    if (h.done() || s.stopRequested) Finish(index);
}

// The body must be suspended or done. Its queue entry may remain; ResumeDue drops it because the
// generation no longer matches.
void RoutineScheduler::Finish(std::uint32_t index) {
    Slot& s = slots_[index];
    if (!s.alive) return;
    s.coroutine.destroy();
    s.coroutine = {};
    --s.owner->routineCount_;
    s.owner = nullptr;
    s.alive = false;
    s.wait = Wait::None;
    // Skips 0 on wrap-around: 4294967295 is followed by 1.
    if (++s.generation == 0) s.generation = 1;
    freeSlots_.push_back(index);
    --running_;
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->SuspendForSeconds(h.promise().slot, seconds);
}

void WaitSecondsRealtime::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->SuspendForRealSeconds(h.promise().slot, seconds);
}

void WaitFrame::await_suspend(Routine::Handle h) const { h.promise().scheduler->SuspendForFrame(h.promise().slot); }

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        // The source gives up its handle, so its destructor doesn't destroy the same frame again.
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

}  // namespace engine
