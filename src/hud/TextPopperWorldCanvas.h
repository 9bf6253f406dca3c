#pragma once

#include <string>

#include "core/Vec2.h"
#include "engine/Component.h"

namespace engine {
class Camera;
class Text;
}  // namespace engine

namespace arena {

class Pool;

/// Pops a "+N" text above the player's screen position for every gain of the player; gains
/// closer than 0.01 s of real time are staggered by that much.
class TextPopperWorldCanvas : public engine::Component {
public:
    static TextPopperWorldCanvas* Instance();

    void Awake();
    void Start();
    void Fire(int val);

    float lastScheduledFireTime() const { return _lastScheduledFireTime; }

private:
    engine::Routine FireAfterDelay(float delay, int val);
    /// Points texts of the pool on screen now.
    int ShowingTexts() const;
    /// Screen pixels by which a text is moved when `showing` others are still on screen.
    static core::Vec2 StackOffset(int showing);

    Pool* _textPool = nullptr;
    engine::Transform* _playerTrans = nullptr;
    const float _ScreenPercentYOffset = 0.1f;
    float _yOffset = 0.0f;
    const float _minFireInterval = 0.01f;
    float _lastScheduledFireTime = 0.0f;
    engine::Camera* _cam = nullptr;
    const std::string _plusText = "+";
    engine::Text* _text = nullptr;
};

/// On a pooled points text (child 0): hides the pooled object when its pop animation ends.
class TextPopperWorldCanvasTextDeactivator : public engine::Component {
public:
    void OnAnimationComplete();
    template <class V> static void Operations(V& v) {
        v("OnAnimationComplete", &TextPopperWorldCanvasTextDeactivator::OnAnimationComplete);
    }
};

}  // namespace arena
