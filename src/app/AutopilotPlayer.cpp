/*
 * Turns the autopilot's choices into scripted touches, decided once per BeforeFrame call. A round
 * runs through a tap on the intro, steering with one held finger, and a tap on the next button.
 * The flags and frame counters that track this start afresh when the GameManager instance changes.
 * Release lifts the steering finger in the scripted input and the autopilot together, so both
 * agree on whether it is down.
 */
#include "app/AutopilotPlayer.h"

#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "round/GameManager.h"

namespace arena {
namespace {

constexpr int kTapFinger = 9;
constexpr int kSteerFinger = 1;
constexpr int kTapDelayFrames = 30;

core::Vec2 CentreOf(const engine::GameObject& object) {
    if (const auto* rect = object.GetComponent<engine::RectTransform>()) {
        // Corners 0 and 2 are averaged as opposite corners: (100, 200) and (300, 260) give (200,
        // 230).
        const auto corners = rect->GetWorldCorners();
        return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    }
    return {engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f};
}

bool Shown(const engine::GameObject* o) { return o != nullptr && o->activeInHierarchy(); }

}  // namespace

AutopilotPlayer::AutopilotPlayer(AutopilotMode mode, std::uint64_t seed) : autopilot_(mode, seed) {}

void AutopilotPlayer::Release() {
    // Lets BeforeFrame call this on each frame without play: no second TouchUp is sent for a
    // finger already lifted.
    if (!fingerDown_) return;
    input_.TouchUp(kSteerFinger, finger_);
    fingerDown_ = false;
    autopilot_.Lift();
}

void AutopilotPlayer::BeforeFrame() {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr) return;
    if (gm != director_) {  // a new scene: a new round
        director_ = gm;
        introFrames_ = endFrames_ = 0;
        tapped_ = pressed_ = false;
        fingerDown_ = false;
        autopilot_.BeginRound();
    }
    // The count grows only on frames that show the intro, since && stops before the increment
    // otherwise. The tap falls on the 30th such frame, and the return keeps steering out of that
    // frame.
    if (!tapped_ && Shown(gm->_IntroScreen) && ++introFrames_ >= kTapDelayFrames) {
        input_.Tap(kTapFinger, CentreOf(*gm->_IntroScreen));
        tapped_ = true;
        return;
    }
    const bool ended = Shown(gm->_FinalLeaderBoardGo);
    const bool playing = tapped_ && !gm->roundEnding() && !ended && engine::Time::timeScale() > 0.0f;
    // A new steering finger waits until the queued touches, such as the intro tap, have drained. A
    // finger already down skips that test, because its own touch would fail it.
    if (playing && (fingerDown_ || (input_.pendingCount() == 0 && engine::Input::touchCount() == 0))) {
        const std::optional<core::Vec2> finger = autopilot_.Finger();
        if (finger && !fingerDown_) {
            input_.TouchDown(kSteerFinger, *finger);
            fingerDown_ = true;
        } else if (finger && !(*finger == finger_)) {
            input_.TouchMove(kSteerFinger, *finger);
        } else if (!finger) {
            Release();
        }
        // Kept as the position for a later TouchUp, and compared above so that an unmoved finger
        // sends no TouchMove.
        if (finger) finger_ = *finger;
    } else if (!playing) {
        Release();
    }
    if (ended && !pressed_ && Shown(gm->_NextButton) && ++endFrames_ >= kTapDelayFrames) {
        input_.Tap(kTapFinger, CentreOf(*gm->_NextButton));
        pressed_ = true;
    }
}

}  // namespace arena
