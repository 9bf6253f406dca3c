/*
 * Steers a character by sending its controller random headings. Wonder starts a move and a timer
 * routine that picks a new heading after each random wait, LateUpdate repeats the current one
 * while active, and ExtraStop ends both.
 */
#include "characters/AI.h"

#include <algorithm>

#include "characters/CharacterController.h"
#include "core/Random.h"

namespace arena {

void AI::Awake() { _controller = GetComponent<CharacterController>(); }

void AI::LateUpdate() {
    if (_active && _controller != nullptr) _controller->OnMoveContinues(_angle, _magnitude);
}

void AI::Continue() {
    _active = true;
    Wonder();
}

void AI::Wonder() {
    _active = false;
    // Stopping the old routine first keeps a single timer running, however often this is called.
    StopAllRoutines();
    if (_controller != nullptr) _controller->OnMoveCompleted();
    StartRoutine(ChangeDirection());
    _angle = static_cast<float>(core::Random::Shared().Range(-180, 180));
    if (_controller != nullptr) {
        _controller->OnMoveStarted();
        _controller->OnMoveContinues(_angle, _magnitude);
    }
    _active = true;
}

engine::Routine AI::ChangeDirection() {
    while (true) {
        co_await engine::WaitSeconds{
            core::Random::Shared().Range(_changeDirectionIntervalMin, _changeDirectionIntervalMax)};
        _angle = static_cast<float>(core::Random::Shared().Range(-180, 180));
        if (_controller != nullptr) _controller->OnMoveContinues(_angle, _magnitude);
    }
}

void AI::ReverseCourse() {
    if (_angle > 0.0f) {
        _angle -= 179.0f;
    } else {
        _angle += 179.0f;
    }
    // From 90 the turn gives -89, and the random offset a result between -139 and -39. From 10 it
    // gives -169, where the clamp keeps the result from passing -180.
    _angle = std::clamp(_angle + core::Random::Shared().Range(-50.0f, 50.0f), -180.0f, 180.0f);
}

void AI::ExtraStop() {
    StopAllRoutines();
    _active = false;
    if (_controller != nullptr) _controller->OnMoveCompleted();
}

}  // namespace arena
