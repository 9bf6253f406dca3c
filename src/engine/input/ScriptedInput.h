#pragma once

#include <cstdint>
#include <vector>

#include "engine/input/InputSource.h"

namespace engine {

/// An input source that plays events a test or the simulator queued, frame by frame.
///
/// `frameOffset` counts snapshots: 0 delivers at the next frame's snapshot, 1 at the one
/// after, and so on. Events due at the same snapshot arrive in the order they were queued.
class ScriptedInput : public InputSource {
public:
    void Push(const InputEvent& event, int frameOffset = 0);

    void TouchDown(int fingerId, core::Vec2 position, int frameOffset = 0) {
        Push({InputEventType::TouchDown, fingerId, position}, frameOffset);
    }
    void TouchMove(int fingerId, core::Vec2 position, int frameOffset = 0) {
        Push({InputEventType::TouchMove, fingerId, position}, frameOffset);
    }
    void TouchUp(int fingerId, core::Vec2 position, int frameOffset = 0) {
        Push({InputEventType::TouchUp, fingerId, position}, frameOffset);
    }
    void TouchCancel(int fingerId, int frameOffset = 0) {
        Push({InputEventType::TouchCancel, fingerId, {}}, frameOffset);
    }
    void MouseDown(int button, core::Vec2 position, int frameOffset = 0) {
        Push({InputEventType::MouseDown, button, position}, frameOffset);
    }
    void MouseUp(int button, core::Vec2 position, int frameOffset = 0) {
        Push({InputEventType::MouseUp, button, position}, frameOffset);
    }
    void MouseMove(core::Vec2 position, int frameOffset = 0) {
        Push({InputEventType::MouseMove, 0, position}, frameOffset);
    }
    void Stick(core::Vec2 direction, int frameOffset = 0) { Push({InputEventType::Stick, 0, direction}, frameOffset); }
    void Focus(bool gained, int frameOffset = 0) { Push({InputEventType::Focus, gained ? 1 : 0, {}}, frameOffset); }
    void Press(InputButton button, int frameOffset = 0) {
        Push({InputEventType::ButtonPress, static_cast<int>(button), {}}, frameOffset);
    }

    /// A finger that touches down at `from`, moves in a straight line and lifts at `to`
    /// `frames` snapshots later (at least 1), starting `frameOffset` snapshots from now.
    void Drag(int fingerId, core::Vec2 from, core::Vec2 to, int frames, int frameOffset = 0);
    /// Down at one snapshot, up at the next.
    void Tap(int fingerId, core::Vec2 position, int frameOffset = 0) {
        Drag(fingerId, position, position, 1, frameOffset);
    }

    /// Events queued and not yet delivered.
    int pendingCount() const { return static_cast<int>(queue_.size()); }
    void Clear() { queue_.clear(); }

    void CollectEvents(std::vector<InputEvent>& out) override;

private:
    struct Scheduled {
        std::uint64_t due;
        InputEvent event;
    };
    std::vector<Scheduled> queue_;  // in queueing order
    std::uint64_t snapshots_ = 0;   // CollectEvents calls so far
};

}  // namespace engine
