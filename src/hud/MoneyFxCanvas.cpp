/*
 * Plays the reward effect in stages: enabling collects the dollars and starts the entrance
 * animation, whose end starts a short wait, after which the dollars are sent off one by one. Fire
 * just records the sum and switches the animator on. The credit is given in OnMoveComplete, which
 * is reached by a finished flight or by hiding the effect, so _completed lets just one of them
 * through.
 */
#include "hud/MoneyFxCanvas.h"

#include "engine/GameObject.h"
#include "engine/GameplayEvents.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Image.h"
#include "hud/Dollar.h"
#include "round/Preferences.h"

namespace arena {

void MoneyFxCanvas::OnEnable() {
    _animator = GetComponent<engine::Animator>();
    if (_animator != nullptr) _animator->SetEnabled(false);
    const engine::Transform& t = transform();
    // One slot per child; a child without a Dollar leaves null, which SendDollars skips while
    // still waiting out its turn.
    _dollars.assign(static_cast<std::size_t>(t.childCount()), nullptr);
    for (int i = 0; i < t.childCount(); ++i) {
        _dollars[static_cast<std::size_t>(i)] = t.GetChild(i).gameObject().GetComponent<Dollar>();
    }
    // Recording 0 replaces the initial 50, so hiding the effect before a real sum is fired credits
    // nothing.
    Fire(0);
}

void MoneyFxCanvas::Fire(int sum) {
    _increaseAmount = sum;
    if (_animator != nullptr) _animator->SetEnabled(true);
}

void MoneyFxCanvas::OnAnimationComplete() {
    if (_animator != nullptr) _animator->SetEnabled(false);
    StartRoutine(MoveDollarsAfterDelay());
}

engine::Routine MoneyFxCanvas::MoveDollarsAfterDelay() {
    // A wait on game time would not end while the game is frozen, hence the real-time branch.
    if (_UnscaledTime) {
        co_await engine::WaitSecondsRealtime{0.5f};
    } else {
        co_await engine::WaitSeconds{0.5f};
    }
    StartRoutine(SendDollars());
}

engine::Routine MoneyFxCanvas::SendDollars() {
    // Read once, so the dollars share one goal even if the image moves during the flights.
    const core::Vec3 target = _TargetImage != nullptr ? _TargetImage->transform().position() : core::Vec3{};
    for (Dollar* dollar : _dollars) {
        if (dollar != nullptr) {
            dollar->MoveToTarget(target, this);
        }
        // Waited after each slot: with five children the last one leaves about 0.4 s after the
        // first.
        if (_UnscaledTime) {
            co_await engine::WaitSecondsRealtime{0.1f};
        } else {
            co_await engine::WaitSeconds{0.1f};
        }
    }
}

void MoneyFxCanvas::OnMoveComplete() {
    if (_completed) return;
    // Raised before the score changes, so later arrivals, or a call made during the change, return
    // above.
    _completed = true;
    Preferences* prefs = Preferences::Instance();
    if (prefs == nullptr) return;
    prefs->IncreaseScore(_increaseAmount);
    // Reported after the increase, so "score" is read with the reward already handled.
    engine::GameplayEvents::Report("reward", {{"sum", _increaseAmount}, {"score", prefs->Score()}});
}

// A reward must not be lost to a quick player: when the effect is hidden before its first
// dollar arrived (the next button pressed during the show), the reward is credited then, as
// hiding stops the routines and the flight that would have credited it.
void MoneyFxCanvas::OnDisable() {
    if (!_completed && _increaseAmount != 0) OnMoveComplete();
}

void MoneyFxCanvas::Validate(engine::ValidationContext& check) const {
    if (_TargetImage == nullptr) check.FieldProblem("_TargetImage", "needs the image the dollars fly to");
    const engine::Transform& t = transform();
    if (t.childCount() == 0) check.Problem("needs at least one dollar (a child with a Dollar)");
    for (int i = 0; i < t.childCount(); ++i) {
        const engine::GameObject& child = t.GetChild(i).gameObject();
        if (child.GetComponent<Dollar>() == nullptr) check.Problem("child '" + child.name() + "' has no Dollar");
    }
    const engine::Animator* animator = GetComponent<engine::Animator>();
    if (animator == nullptr || !animator->controller) {
        check.Problem("needs an Animator whose entrance animation ends by calling OnAnimationComplete");
    }
}

}  // namespace arena
