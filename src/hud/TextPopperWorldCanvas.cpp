/*
 * Shows gains as pooled "+N" texts above the player. Fire gives each gain its own time slot and
 * starts a routine, which waits for the slot, takes a text from the pool and places it clear of
 * those still showing. When a text's animation ends, its pooled object is hidden and no longer
 * counts as showing.
 */
#include "hud/TextPopperWorldCanvas.h"

#include <charconv>

#include "engine/Instance.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Text.h"
#include "round/GameManager.h"
#include "world/Pool.h"

namespace arena {

TextPopperWorldCanvas* TextPopperWorldCanvas::Instance() { return engine::Instance<TextPopperWorldCanvas>::Get(); }

void TextPopperWorldCanvas::Awake() {
    _cam = engine::Camera::main();
    _textPool = GetComponentInChildren<Pool>(true);
}

void TextPopperWorldCanvas::Start() {
    if (GameManager* gm = GameManager::Instance(); gm != nullptr && gm->_Player != nullptr) {
        _playerTrans = &gm->_Player->transform();
    }
    // Taken once from the height at Start: a screen 1000 pixels high gives 100.
    _yOffset = _ScreenPercentYOffset * static_cast<float>(engine::Screen::height());
    _lastScheduledFireTime = engine::Time::realtimeSinceStartup();
}

void TextPopperWorldCanvas::Fire(int val) {
    const float now = engine::Time::realtimeSinceStartup();
    // Each gain books the slot after the last one booked. With the last at 5.00, two gains at that
    // moment get 5.01 and 5.02, so delays of 0.01 and 0.02.
    const float limit = _lastScheduledFireTime + _minFireInterval;
    float delay;
    if (now > limit) {
        delay = 0.0f;
        _lastScheduledFireTime = now;
    } else {
        delay = limit - now;
        _lastScheduledFireTime = limit;
    }
    StartRoutine(FireAfterDelay(delay, val));
}

engine::Routine TextPopperWorldCanvas::FireAfterDelay(float delay, int val) {
    co_await engine::WaitSeconds{delay};
    // Tried again here in case there was no main camera yet in Awake.
    if (_cam == nullptr) _cam = engine::Camera::main();
    if (_cam == nullptr || _playerTrans == nullptr || _textPool == nullptr) co_return;
    const core::Vec3 screen = _cam->WorldToScreenPoint(_playerTrans->position());
    // Counted before Spawn, so the new text does not count itself and a lone one gets no offset.
    const core::Vec2 stacked = StackOffset(ShowingTexts());
    engine::GameObject* spawned = _textPool->Spawn({screen.x + stacked.x, screen.y + _yOffset + stacked.y, 0.0f});
    if (spawned == nullptr || spawned->transform().childCount() == 0) co_return;
    _text = spawned->transform().GetChild(0).gameObject().GetComponent<engine::Text>();
    if (_text == nullptr) co_return;
    char buffer[16];
    buffer[0] = '+';
    // Digits start after the plus sign; the 15 characters left hold any 32-bit int.
    const auto end = std::to_chars(buffer + 1, buffer + sizeof buffer, val).ptr;
    _text->SetText(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

int TextPopperWorldCanvas::ShowingTexts() const {
    int showing = 0;
    for (const engine::GameObject* copy : _textPool->copies()) showing += copy->activeInHierarchy() ? 1 : 0;
    return showing;
}

core::Vec2 TextPopperWorldCanvas::StackOffset(int showing) {
    // Texts that pop while others still show would land on one spot and smear into each
    // other: each further one sits a little higher and to alternate sides, four steps and
    // then round again. The first of a burst sits exactly above the player.
    const float step = 0.023f * static_cast<float>(engine::Screen::height());  // about a text's half height
    constexpr float kSideways[3] = {0.0f, 1.6f, -1.6f};
    // On a screen 1000 high a step is 23 pixels: with 5 showing, 5 % 3 = 2 moves the text 36.8
    // left and 5 % 4 = 1 moves it 23 up. The pair of offsets repeats after 12 texts.
    return {kSideways[showing % 3] * step, static_cast<float>(showing % 4) * step};
}

void TextPopperWorldCanvasTextDeactivator::OnAnimationComplete() {
    // The parent is the pooled object, whose active state ShowingTexts counts.
    if (engine::Transform* parent = transform().parent()) parent->gameObject().SetActive(false);
}

}  // namespace arena
