/*
 * Runs a countdown in two layers: Update subtracts frame time while _run is set, and the
 * UpdateCycle routine wakes once per interval to refresh the text, judge the zones and detect the
 * end. StartTimer resets the shared state and launches the routine; OnEnable calls it, so
 * activating the object begins a fresh countdown. The setters store their values and then go
 * through Restart, which switches the object off and on to reach that same path. Entering a zone
 * is acted on once, guarded by two flags.
 */
#include "round/Timer.h"

#include <charconv>
#include <cmath>

#include "core/ConfigError.h"
#include "core/Services.h"
#include "engine/GameplayEvents.h"
#include "engine/Time.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Text.h"

namespace arena {
namespace {

// Whole seconds for display: nearest integer, halves to even (2.5 shows 2, 3.5 shows 4).
int DisplaySeconds(float t) { return static_cast<int>(std::nearbyint(t)); }

// Forces full opacity because the zone colours default to alpha 0, which would make the digits
// vanish.
core::Rgba Opaque(core::Rgba c) { return {c.r, c.g, c.b, 1.0f}; }

// The passes judge the time left less this margin (seconds). The countdown is kept in double
// precision, but each frame's step is a float (1/60 s is 0.016666668; 1/50 s is 0.019999999),
// so at the pass that falls exactly on a boundary (30 s played of 30, 20 of 30) the time left
// can come out a hair above it, and the end or the zone would wait a whole interval longer.
constexpr double kPassMargin = 1e-4;

}  // namespace

Timer::Timer()
    : _hashIntroAppearanceWithPump(engine::Animator::StringToHash("AppearanceWithPump")),
      _hashCriticalPulsate(engine::Animator::StringToHash("Pulsate")),
      _hashCriticalBlinkSoft(engine::Animator::StringToHash("BlinkSoft")),
      _hashCriticalBlinkHard(engine::Animator::StringToHash("BlinkHard")) {}

// Both components may be null: later methods test for that, and the countdown itself runs without
// them.
void Timer::Awake() {
    _run = false;
    _text = GetComponent<engine::Text>();
    _animator = GetComponent<engine::Animator>();
    if (_text != nullptr) _normalColor = _text->color();
}

void Timer::OnEnable() {
    if (_CriticalTimer != nullptr) {
        if (auto* t = _CriticalTimer->GetComponent<engine::Text>()) t->SetEnabled(false);
    }
    StartTimer();
}

void Timer::Update() {
    if (_run) {
        _timeLeftExact -= engine::Time::deltaTime();
        _timeLeft = static_cast<float>(_timeLeftExact);
    }
}

// _run is cleared first so that RefreshText cannot tick during the reset, and old routines are
// stopped so that a restart leaves a single UpdateCycle running.
void Timer::StartTimer() {
    _run = false;
    StopAllRoutines();
    _inAttentionZone = _inCriticalZone = false;
    // Both copies of the time must be set before the refreshes below: the text reads _timeLeft,
    // while the colour is judged from _timeLeftExact.
    _timeLeft = _time;
    _timeLeftExact = _time;
    RefreshText();
    RefreshColor();
    if (_animator != nullptr) _animator->SetEnabled(_animateIntro || _animateCritical);
    // Must be set before the routine starts, since UpdateCycle ends on the first pass that finds
    // it false.
    _run = true;
    StartRoutine(UpdateCycle());
    if (_animateIntro && _animator != nullptr) _animator->SetTrigger(_hashIntroAppearanceWithPump);
}

void Timer::StopTimer() {
    _run = false;
    StopAllRoutines();
}

// With the defaults (30, 10, 5, interval 1) the pass at 20 s played is judged at 9.9999 left and
// enters the attention zone, the one at 25 s enters the critical zone, and the one at 30 s
// completes the countdown.
engine::Routine Timer::UpdateCycle() {
    while (true) {
        if (!_run) co_return;
        RefreshText();
        const float left = JudgedTimeLeft();
        if (left <= 0.0f) {
            CountdownCompleted();
            co_return;
        }
        if (left <= _attentionTime) {
            // A long interval can skip the attention zone: at 9 s per pass the time left goes 30,
            // 21, 12, 3, so the first zone entered is the critical one.
            if (left > _criticalTime && !_inAttentionZone) {
                AttentionTimeStarted();
            } else if (left <= _criticalTime && !_inCriticalZone) {
                CriticalTimeStarted();
            }
        }
        co_await engine::WaitSeconds{_updateInterval};
    }
}

void Timer::RefreshText() {
    if (_text == nullptr) return;
    const int seconds = DisplaySeconds(_timeLeft);
    // The test for empty text forces a write when the number is unchanged but nothing is on
    // screen.
    if (seconds == _shownSeconds && !_text->text().empty()) return;
    WriteSeconds(seconds);
    // Each further second shown in the critical zone ticks (the end has the round's own sound).
    if (_run && _inCriticalZone && seconds > 0) core::Services::Sound().Play(core::SoundCue::CountdownTick);
}

void Timer::WriteSeconds(int seconds) {
    if (_text == nullptr) return;
    // An int needs at most 11 characters. to_chars adds no terminator, so the length is taken from
    // the returned end pointer.
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, seconds).ptr;
    _text->SetText(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
    _shownSeconds = seconds;
}

float Timer::JudgedTimeLeft() const { return static_cast<float>(_timeLeftExact - kPassMargin); }

// Uses the same judged time as UpdateCycle, so the colour and the zone agree at a boundary. With
// changeColors off, a zone leaves the current colour alone.
void Timer::RefreshColor() {
    if (_text == nullptr) return;
    const float left = JudgedTimeLeft();
    if (left > _attentionTime) {
        _text->SetColor(Opaque(_normalColor));
    } else if (changeColors) {
        _text->SetColor(Opaque(left > _criticalTime ? _attentionColor : _criticalColor));
    }
}

void Timer::AttentionTimeStarted() {
    _inAttentionZone = true;
    _inCriticalZone = false;
    RefreshColor();
}

void Timer::CriticalTimeStarted() {
    if (_CriticalTimer != nullptr) {
        if (auto* t = _CriticalTimer->GetComponent<engine::Text>()) t->SetEnabled(true);
    }
    _inAttentionZone = false;
    _inCriticalZone = true;
    // The first tick is played here because RefreshText ran earlier in this pass, before
    // _inCriticalZone was set; later passes tick from there.
    core::Services::Sound().Play(core::SoundCue::CountdownTick);
    RefreshColor();
    if (_animateCritical) SetCriticalAnimation(true);
}

void Timer::SetCriticalAnimation(bool on) {
    if (_animator == nullptr) return;
    switch (_criticalAnimationType) {
        case CriticalAnimationType::Pulsate: _animator->SetBool(_hashCriticalPulsate, on); break;
        case CriticalAnimationType::BlinkHard: _animator->SetBool(_hashCriticalBlinkHard, on); break;
        default: _animator->SetBool(_hashCriticalBlinkSoft, on); break;
    }
}

void Timer::CountdownCompleted() {
    engine::GameplayEvents::Report("timeUp");
    _run = false;
    StopAllRoutines();
    _inAttentionZone = false;
    if (_animateCritical) SetCriticalAnimation(false);
    if (_CriticalTimer != nullptr) {
        _CriticalTimer->SetActive(false);
        OnCountDownCompleted.Raise();
    }
    // Overwrites what RefreshText wrote in this pass, which can be negative: with an 8 s interval,
    // a 30 s countdown ends on the pass at 32 s, showing -2.
    WriteSeconds(0);
}

void Timer::SetVisible(bool visible) { gameObject().SetActive(visible); }

// Leaves the object active, so a setter called on a hidden timer also shows it.
void Timer::Restart() {
    gameObject().SetActive(false);
    gameObject().SetActive(true);
}

// All three values are checked before any is stored, so a rejected call leaves the running
// countdown as it was.
void Timer::SetTimes(float time, float attentionTime, float criticalTime) {
    // Written so that NaN fails too.
    if (!(time < 60.0f) || !(attentionTime < 60.0f) || !(criticalTime < 60.0f)) {
        throw core::ConfigError("Time should be less than a minute");
    }
    _time = time;
    _attentionTime = attentionTime;
    _criticalTime = criticalTime;
    Restart();
}

void Timer::SetColors(core::Rgba normal, core::Rgba attention, core::Rgba critical) {
    _normalColor = normal;
    _attentionColor = attention;
    _criticalColor = critical;
    Restart();
}

void Timer::SetUpdateInterval(float interval) {
    _updateInterval = interval;
    Restart();
}

void Timer::EnableIntroAnimation(bool enable) {
    _animateIntro = enable;
    Restart();
}

void Timer::EnableCriticalAnimation(bool enable) {
    _animateCritical = enable;
    Restart();
}

void Timer::SetIntroAnimationType(IntroAnimationType type) {
    _introAnimationType = type;
    Restart();
}

void Timer::SetCriticalAnimationType(CriticalAnimationType type) {
    _criticalAnimationType = type;
    Restart();
}

// Repeats the limit from SetTimes because values filled in through Fields do not pass through that
// setter.
void Timer::Validate(engine::ValidationContext& check) const {
    if (GetComponent<engine::Text>() == nullptr || GetComponent<engine::Animator>() == nullptr) {
        check.Problem("the countdown needs a text and an animation controller on its own object");
    }
    if (!(_time < 60.0f) || !(_attentionTime < 60.0f) || !(_criticalTime < 60.0f)) {
        check.Problem("Time should be less than a minute");
    }
}

}  // namespace arena
