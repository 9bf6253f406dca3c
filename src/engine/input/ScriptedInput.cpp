/*
 * Queues events stamped with the snapshot count at which they fall due, and hands them over as
 * CollectEvents advances that count.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>

namespace engine {

void ScriptedInput::Push(const InputEvent& event, int frameOffset) {
    // Negative offsets count as 0.
    queue_.push_back({snapshots_ + static_cast<std::uint64_t>(std::max(0, frameOffset)), event});
}

void ScriptedInput::Drag(int fingerId, core::Vec2 from, core::Vec2 to, int frames, int frameOffset) {
    frames = std::max(1, frames);
    TouchDown(fingerId, from, frameOffset);
    // With 4 frames, moves land at 1/4, 2/4 and 3/4 of the way; with 1 there are none.
    for (int i = 1; i < frames; ++i) {
        TouchMove(fingerId, core::Vec2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(frames)),
                  frameOffset + i);
    }
    TouchUp(fingerId, to, frameOffset + frames);
}

void ScriptedInput::CollectEvents(std::vector<InputEvent>& out) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        if (queue_[i].due <= snapshots_) {
            out.push_back(queue_[i].event);
        } else {
            queue_[kept++] = queue_[i];
        }
    }
    queue_.resize(kept);
    ++snapshots_;
}

}  // namespace engine
