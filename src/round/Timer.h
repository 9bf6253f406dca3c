#pragma once

#include "core/Event.h"
#include "core/Rgba.h"
#include "engine/Component.h"
#include "engine/scene/ValidationContext.h"

namespace engine {
class Text;
class Animator;
}  // namespace engine

namespace arena {

enum class CriticalAnimationType { Pulsate = 0, BlinkSoft = 1, BlinkHard = 2 };
enum class IntroAnimationType { FadeInWithPump = 0 };

/// The round's countdown on a UI text: counts game time down from `_time`, shows the whole
/// seconds left, colours the attention and critical zones and raises OnCountDownCompleted.
///
/// Zones and the end are only looked at on the update passes, once per `_updateInterval`.
class Timer : public engine::Component {
public:
    static inline core::Event OnCountDownCompleted;

    engine::GameObject* _CriticalTimer = nullptr;
    float _time = 30.0f;
    float _attentionTime = 10.0f;
    float _criticalTime = 5.0f;
    float _updateInterval = 1.0f;
    bool _animateIntro = true;
    IntroAnimationType _introAnimationType = IntroAnimationType::FadeInWithPump;
    bool _animateCritical = true;
    CriticalAnimationType _criticalAnimationType = CriticalAnimationType::BlinkSoft;
    bool changeColors = true;
    core::Rgba _attentionColor{0, 0, 0, 0};
    core::Rgba _criticalColor{0, 0, 0, 0};

    Timer();
    void Awake();
    void OnEnable();
    void Update();

    void StartTimer();
    void StopTimer();
    /// Shows or hides the timer's own object; hiding stops the countdown, showing restarts it.
    void SetVisible(bool visible);
    /// Each value must be below 60 seconds, else "Time should be less than a minute".
    void SetTimes(float time, float attentionTime, float criticalTime);
    void SetColors(core::Rgba normal, core::Rgba attention, core::Rgba critical);
    void SetUpdateInterval(float interval);
    void EnableIntroAnimation(bool enable);
    void EnableCriticalAnimation(bool enable);
    void SetIntroAnimationType(IntroAnimationType type);
    void SetCriticalAnimationType(CriticalAnimationType type);

    float timeLeft() const { return _timeLeft; }
    bool running() const { return _run; }

    /// Scene layout rules, checked by `arena check`.
    void Validate(engine::ValidationContext& check) const;
    template <class V> static void Fields(V& v) {
        v("_CriticalTimer", &Timer::_CriticalTimer);
        v("_time", &Timer::_time);
        v("_attentionTime", &Timer::_attentionTime);
        v("_criticalTime", &Timer::_criticalTime);
        v("_updateInterval", &Timer::_updateInterval);
        v("_animateIntro", &Timer::_animateIntro);
        v("_introAnimationType", &Timer::_introAnimationType);
        v("_animateCritical", &Timer::_animateCritical);
        v("_criticalAnimationType", &Timer::_criticalAnimationType);
        v("changeColors", &Timer::changeColors);
        v("_attentionColor", &Timer::_attentionColor);
        v("_criticalColor", &Timer::_criticalColor);
    }
    template <class V> static void Operations(V& v) { v("SetVisible", &Timer::SetVisible); }

private:
    engine::Routine UpdateCycle();
    void RefreshText();
    void WriteSeconds(int seconds);
    void RefreshColor();
    void AttentionTimeStarted();
    void CriticalTimeStarted();
    void CountdownCompleted();
    void SetCriticalAnimation(bool on);
    void Restart();

    /// The time left as the zones and the end see it (see kPassMargin in the source).
    float JudgedTimeLeft() const;

    float _timeLeft = 0.0f;
    double _timeLeftExact = 0.0;  ///< the countdown itself; `_timeLeft` is its float value
    engine::Text* _text = nullptr;
    engine::Animator* _animator = nullptr;
    core::Rgba _normalColor{};
    bool _run = false;
    bool _inAttentionZone = false;
    bool _inCriticalZone = false;
    int _hashIntroAppearanceWithPump;
    int _hashCriticalPulsate;
    int _hashCriticalBlinkSoft;
    int _hashCriticalBlinkHard;
    int _shownSeconds = 0x7fffffff;  // last number written, so the text is rebuilt only on change
};

}  // namespace arena
