#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/Quat.h"
#include "core/Rgba.h"
#include "core/Vec2.h"
#include "core/Vec3.h"
#include "engine/Component.h"

namespace engine {
class Camera;
class RectTransform;
class Image;
}  // namespace engine

namespace arena {

/// Keeps an arrow on the UI layer that points from the player toward this bot while the bot
/// is off screen, 90 % of the way to the screen edge.
///
/// The arrow keeps clear of the HUD's panels (the counters and the timer under the round
/// director's `_KillCounterAndTimer`, the live board's rows under `_LeaderBoardGo`, and the
/// buttons on the canvas): where its place falls on a shown panel, it moves just out of it,
/// along the edge the panel stands on.
///
/// The arrow is a picture only: it catches no press, nothing of the game reads where it
/// stands, and it is not placed while nothing draws the screen (engine::Screen::drawn()).
class FollowingArrow : public engine::Component {
public:
    /// A screen rectangle in pixels (origin bottom-left).
    struct ScreenRect {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    /// `p`, or where it falls on a rectangle (grown by `margin`), the nearest point straight
    /// across one rectangle's edge that is clear of all of them and on the screen (`width` x
    /// `height`, less `margin`); where there is none, `p` itself.
    static core::Vec2 KeepClear(core::Vec2 p, std::span<const ScreenRect> panels, float width, float height,
                                float margin);

    void Update();
    void Prepare();
    void SetColor(core::Rgba color);
    void Die();

    engine::GameObject* arrow() const { return _arrowGO; }

private:
    void CreateArrow();
    void FindPanels();
    /// The screen rectangles of the shown HUD panels this frame, read once for all arrows.
    static std::span<const ScreenRect> ShownPanelRects();
    /// The player's screen point, shared by the arrows while neither it nor the camera moves.
    core::Vec3 OriginOnScreen() const;
    /// Puts the arrow at a screen point, turned by `rotation`.
    void Place(core::Vec3 position, core::Quat rotation);

    engine::Transform* _origin = nullptr;
    engine::Transform* _target = nullptr;
    engine::GameObject* _arrowGO = nullptr;
    engine::RectTransform* _arrowRect = nullptr;
    engine::Camera* _cam = nullptr;
    engine::Transform* _camTransform = nullptr;
    int _screenWidth = 0;
    int _screenHeight = 0;
    float _margin = 0.0f;  // half the arrow's diagonal on the screen
    bool _marginRead = false;
    std::uint64_t _marginReadAt = 0;
};

}  // namespace arena
