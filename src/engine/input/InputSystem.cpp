/*
 * Turns raw input events into the shared snapshot that game code reads through Input. TakeSnapshot
 * first ages the previous state, then feeds Apply the carried-over events and after them the
 * source's new ones. Apply refuses an event that would hide another change of the same finger or
 * button within the frame. Defer then keeps it, and what follows for that finger or button, in
 * carry_ for the next snapshot.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/input/Input.h"

namespace engine {
namespace {

bool IsTouch(InputEventType t) {
    return t == InputEventType::TouchDown || t == InputEventType::TouchMove || t == InputEventType::TouchUp ||
           t == InputEventType::TouchCancel;
}

bool IsMouseButton(InputEventType t) { return t == InputEventType::MouseDown || t == InputEventType::MouseUp; }

bool Finished(const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }

}  // namespace

// Only the first touchCount slots are live. The pointer leads into the shared snapshot, so callers
// edit the touch in place.
Touch* InputSystem::FindTouch(int id) {
    auto& s = Input::state_;
    for (int i = 0; i < s.touchCount; ++i) {
        if (s.touches[static_cast<std::size_t>(i)].fingerId == id) return &s.touches[static_cast<std::size_t>(i)];
    }
    return nullptr;
}

InputSystem::InputSystem() {
    events_.reserve(256);
    carry_.reserve(64);
    deferredFingers_.reserve(Input::kMaxTouches * 2);
    // The snapshot is static and outlives the system, so it is blanked here and again in the
    // destructor.
    Input::state_ = Input::State{};
}

InputSystem::~InputSystem() { Input::state_ = Input::State{}; }

void InputSystem::OnFrameBegin() { TakeSnapshot(); }

void InputSystem::TakeSnapshot() {
    auto& s = Input::state_;
    // Touches that ended last frame leave; the rest rest until an event says otherwise.
    int kept = 0;
    for (int i = 0; i < s.touchCount; ++i) {
        Touch t = s.touches[static_cast<std::size_t>(i)];
        if (Finished(t)) continue;
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
        // Compacts in place: kept never passes i, so no unread touch is overwritten and touches
        // stay in the order they began.
        s.touches[static_cast<std::size_t>(kept++)] = t;
    }
    s.touchCount = kept;
    for (int b = 0; b < Input::kMouseButtons; ++b) {
        s.mouseDown[b] = false;
        s.mouseUp[b] = false;
    }
    for (bool& b : s.buttonDown) b = false;
    s.focusLost = s.focusGained = false;

    events_.clear();
    // Carried events go ahead of new ones, so a finger's delayed lift is applied before its next
    // touch.
    events_.insert(events_.end(), carry_.begin(), carry_.end());
    carry_.clear();
    if (source_ != nullptr) source_->CollectEvents(events_);

    deferredFingers_.clear();
    for (bool& d : deferredButtons_) d = false;
    for (const InputEvent& e : events_) {
        // Once one event of a finger waits, its later ones skip Apply and cannot overtake it.
        // Down, up, down in one batch show as Began, Ended and Began over three frames.
        if (IsDeferred(e) || !Apply(e)) Defer(e);
    }
}

bool InputSystem::IsDeferred(const InputEvent& e) const {
    if (IsTouch(e.type)) {
        return std::find(deferredFingers_.begin(), deferredFingers_.end(), e.id) != deferredFingers_.end();
    }
    return IsMouseButton(e.type) && e.id >= 0 && e.id < Input::kMouseButtons && deferredButtons_[e.id];
}

void InputSystem::Defer(const InputEvent& e) {
    carry_.push_back(e);
    if (IsTouch(e.type)) {
        if (std::find(deferredFingers_.begin(), deferredFingers_.end(), e.id) == deferredFingers_.end()) {
            deferredFingers_.push_back(e.id);
        }
    } else if (IsMouseButton(e.type) && e.id >= 0 && e.id < Input::kMouseButtons) {
        deferredButtons_[e.id] = true;
    }
}

bool InputSystem::Apply(const InputEvent& e) {
    auto& s = Input::state_;
    switch (e.type) {
        case InputEventType::TouchDown: {
            if (Touch* t = FindTouch(e.id)) {
                if (Finished(*t)) return false;  // the same finger again after lifting: next frame
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                return true;
            }
            if (s.touchCount >= Input::kMaxTouches) return true;  // more fingers than we track: dropped
            s.touches[static_cast<std::size_t>(s.touchCount++)] = Touch{e.id, e.position, {}, TouchPhase::Began};
            return true;
        }
        case InputEventType::TouchMove: {
            Touch* t = FindTouch(e.id);
            // An untracked finger, such as one dropped for lack of a slot: the event is used up,
            // not carried.
            if (t == nullptr) return true;
            if (Finished(*t)) return false;
            if (t->position == e.position) return true;
            // Deltas add up over the frame's events, and a new touch stays Began: down at (0, 0),
            // then a move to (5, 0), gives Began with delta (5, 0).
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            return true;
        }
        case InputEventType::TouchUp:
        case InputEventType::TouchCancel: {
            Touch* t = FindTouch(e.id);
            if (t == nullptr) return true;
            // Show the begin for a whole frame before the end.
            if (t->phase == TouchPhase::Began || Finished(*t)) return false;
            if (e.type == InputEventType::TouchUp) {
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                t->phase = TouchPhase::Ended;
            } else {
                // A cancel leaves position and delta alone, since its event may carry no real
                // position; ScriptedInput sends a zero one.
                t->phase = TouchPhase::Canceled;
            }
            return true;
        }
        case InputEventType::MouseDown: {
            if (e.id < 0 || e.id >= Input::kMouseButtons) return true;
            // A button must not show up and down in the same frame, so the press waits for the
            // next.
            if (s.mouseUp[e.id]) return false;
            s.mousePosition = e.position;
            if (s.mouseHeld[e.id]) return true;
            s.mouseHeld[e.id] = true;
            s.mouseDown[e.id] = true;
            return true;
        }
        case InputEventType::MouseUp: {
            if (e.id < 0 || e.id >= Input::kMouseButtons) return true;
            if (s.mouseDown[e.id]) return false;
            s.mousePosition = e.position;
            if (!s.mouseHeld[e.id]) return true;
            s.mouseHeld[e.id] = false;
            s.mouseUp[e.id] = true;
            return true;
        }
        case InputEventType::MouseMove: s.mousePosition = e.position; return true;
        case InputEventType::Stick: {
            // Never longer than full strength, whatever the source sends.
            const float length = e.position.Length();
            // (3, 4) has length 5 and becomes (0.6, 0.8); shorter vectors, zero included, pass
            // without a division.
            s.stick = length > 1.0f ? e.position * (1.0f / length) : e.position;
            return true;
        }
        case InputEventType::ButtonPress:
            // Several presses within one frame merge into one.
            if (e.id >= 0 && e.id < kInputButtons) s.buttonDown[e.id] = true;
            return true;
        case InputEventType::Focus: (e.id != 0 ? s.focusGained : s.focusLost) = true; return true;
    }
    return true;
}

}  // namespace engine
