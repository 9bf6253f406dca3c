/*
 * Answers time queries from one shared state, switching delta and time to the fixed clock inside a
 * fixed step.
 */
#include "engine/Time.h"

#include "core/Clock.h"

namespace engine {

Time::State Time::state_{};

float Time::deltaTime() { return static_cast<float>(state_.inFixedStep ? kFixedStep : state_.delta); }

float Time::unscaledDeltaTime() { return static_cast<float>(state_.unscaledDelta); }

double Time::timeAsDouble() { return state_.inFixedStep ? state_.fixedTime : state_.gameTime; }

float Time::realtimeSinceStartup() {
    if (state_.clock == nullptr) return 0.0f;
    return static_cast<float>(state_.clock->Now() - state_.clockStart);
}

void Time::SetTimeScale(float scale) {
    // Negated because comparisons with NaN are false, so NaN is refused as well.
    if (!(scale >= 0.0f)) return;  // negative or NaN
    state_.requestedScale = scale;
}

}  // namespace engine
