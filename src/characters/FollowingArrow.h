#pragma once

#include "core/Rgba.h"
#include "engine/Component.h"

namespace engine {
class Camera;
class RectTransform;
class Image;
}  // namespace engine

namespace arena {

/// Keeps an arrow on the UI layer that points from the player toward this bot while the bot
/// is off screen, 90 % of the way to the screen edge.
class FollowingArrow : public engine::Component {
public:
    void Update();
    void Prepare();
    void SetColor(core::Rgba color);
    void Die();

    engine::GameObject* arrow() const { return _arrowGO; }

private:
    void CreateArrow();

    engine::Transform* _origin = nullptr;
    engine::Transform* _target = nullptr;
    engine::GameObject* _arrowGO = nullptr;
    engine::RectTransform* _arrowRect = nullptr;
    engine::Camera* _cam = nullptr;
    engine::Transform* _camTransform = nullptr;
    int _screenWidth = 0;
    int _screenHeight = 0;
};

}  // namespace arena
