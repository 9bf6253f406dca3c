#pragma once

#include <string>

#include "core/Event.h"
#include "engine/Component.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

namespace arena {

class Preferences;

/// The stored score on a UI text, between a prefix and a postfix ("$120"); refreshes whenever
/// the stored score changes and then plays the "Pump" animation.
class Score : public engine::Component {
public:
    enum class AnimationType { Pump = 0 };

    std::string _prefix;
    std::string _postfix;
    bool _animate = true;
    AnimationType _animationType = AnimationType::Pump;

    Score();
    void Awake();
    void OnEnable();
    void Start();
    void OnDisable();

    void SetScoreText(int score);
    void EnableAnimation(bool enable);
    void SetAnimationType(AnimationType type);
    /// Shows or hides the score's own object.
    void SetVisible(bool visible);
    void OnScoreChange();

    template <class V> static void Fields(V& v) {
        v("_prefix", &Score::_prefix);
        v("_postfix", &Score::_postfix);
        v("_animate", &Score::_animate);
        v("_animationType", &Score::_animationType);
    }
    template <class V> static void Operations(V& v) {
        v("SetVisible", &Score::SetVisible);
        v("EnableAnimation", &Score::EnableAnimation);
    }

private:
    engine::Text* _text = nullptr;
    engine::Animator* _animator = nullptr;
    Preferences* _prefs = nullptr;
    int _hashPump;
    int _currHash = -1;
    core::EventSubscription _subscription = 0;
    std::string _shown;  // the text being built, kept for its storage
};

}  // namespace arena
