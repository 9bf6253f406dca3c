#pragma once

#include <vector>

#include "engine/RuntimeSystem.h"
#include "engine/input/InputSource.h"
#include "engine/input/Touch.h"

namespace engine {

/// Turns the events of an input source into the per-frame snapshot that `Input` shows.
/// Runs in the frame's first step (OnFrameBegin). Without a source, nothing is ever pressed.
class InputSystem : public RuntimeSystem {
public:
    InputSystem();
    ~InputSystem() override;

    /// The source to read from (not owned; null detaches). Any touch or button still down stays
    /// down until the new source lifts it.
    void SetSource(InputSource* source) { source_ = source; }
    InputSource* source() const { return source_; }

    void OnFrameBegin() override;
    /// Builds the next snapshot now (what OnFrameBegin does); for tools that step input alone.
    void TakeSnapshot();

private:
    /// Applies one event; false when it has to wait for the next frame (an end right after a
    /// begin, or anything behind such an event for the same finger or button).
    bool Apply(const InputEvent& e);
    static Touch* FindTouch(int id);
    bool IsDeferred(const InputEvent& e) const;
    void Defer(const InputEvent& e);

    InputSource* source_ = nullptr;
    std::vector<InputEvent> events_;    // this frame's, carried-over first
    std::vector<InputEvent> carry_;     // deferred to the next frame
    std::vector<int> deferredFingers_;  // ids with an event deferred this frame
    bool deferredButtons_[3] = {};
};

}  // namespace engine
