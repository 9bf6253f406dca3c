#pragma once

#include <functional>

#include "core/AppEventService.h"
#include "engine/RuntimeSystem.h"

namespace platform {

class AnalyticsOutbox;

/// The app-event service of a real run: each call becomes one outbox line,
///   {"time":"…Z","service":"appEvents","op":"initialize"}
///   {…,"op":"log","name":"levelStart","valueToSum":null,"params":{"level":1}}
/// ("params" is null for an event logged without a map).
///
/// Like the network service it stands in for, it is ready only some frames after
/// `Initialize`: at the end of the `readyAfterFrames`-th frame it counts as initialised and
/// runs the completion callback, on the game loop. Counting frames, not time, keeps headless
/// runs reproducible. It must be added to the runtime as a system to see the frames.
class OutboxAppEvents final : public core::AppEventService, public engine::RuntimeSystem {
public:
    explicit OutboxAppEvents(AnalyticsOutbox& outbox, int readyAfterFrames = 3)
        : outbox_(&outbox), readyAfterFrames_(readyAfterFrames) {}

    void Initialize(std::function<void()> onInitComplete) override;
    bool IsInitialized() const override { return initialized_; }
    void LogAppEvent(std::string_view name, std::optional<double> valueToSum,
                     const core::AppEventParameters* parameters) override;

    void OnFrameEnd() override;

private:
    AnalyticsOutbox* outbox_;
    int readyAfterFrames_;
    int framesLeft_ = 0;  // frames until the pending callback runs; 0 when none is pending
    bool initialized_ = false;
    std::function<void()> pending_;
};

}  // namespace platform
