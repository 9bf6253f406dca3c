/*
 * Keeps a text in step with the stored score. Awake finds the parts and subscribes to score
 * changes, Start shows the first value, and each change rebuilds the text and fires the animation
 * trigger if animation is on.
 */
#include "hud/Score.h"

#include <charconv>

#include "engine/animation/Animator.h"
#include "engine/ui/Text.h"
#include "round/Preferences.h"

namespace arena {

Score::Score() : _hashPump(engine::Animator::StringToHash("Pump")) {}

void Score::Awake() {
    _text = GetComponent<engine::Text>();
    _animator = GetComponent<engine::Animator>();
    _prefs = Preferences::Instance();
    _subscription = Preferences::OnScoreChange.Subscribe([this] { OnScoreChange(); }, this);
}

void Score::OnEnable() { EnableAnimation(_animate); }

void Score::Start() { SetScoreText(_prefs != nullptr ? _prefs->Score() : 0); }

// Subscribed from creation until first disabled, as the score of a screen that was hidden
// has no more need of changes.
void Score::OnDisable() {
    Preferences::OnScoreChange.Unsubscribe(_subscription);
    _subscription = 0;
}

void Score::SetScoreText(int score) {
    if (_text == nullptr) return;
    // Room enough for a 32-bit int, whose longest form, -2147483648, takes 11 characters.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, score).ptr;
    // Refilling the same string reuses its storage, so repeated score changes seldom allocate.
    _shown.assign(_prefix);
    _shown.append(digits, end);
    _shown.append(_postfix);
    _text->SetText(_shown);
}

void Score::EnableAnimation(bool enable) {
    _animate = enable;
    if (_animator != nullptr) _animator->SetEnabled(enable);
    // Switching off leaves the hash as it was; OnScoreChange checks _animate as well.
    if (enable) _currHash = _hashPump;
}

void Score::SetAnimationType(AnimationType type) {
    _animationType = type;
    _currHash = _hashPump;  // every type pumps
}

void Score::SetVisible(bool visible) { gameObject().SetActive(visible); }

void Score::OnScoreChange() {
    SetScoreText(_prefs != nullptr ? _prefs->Score() : 0);
    // The hash is -1 until animation is first enabled or a type is set, and no trigger is sent for
    // it.
    if (_animate && _animator != nullptr && _currHash != -1) _animator->SetTrigger(_currHash);
}

}  // namespace arena
