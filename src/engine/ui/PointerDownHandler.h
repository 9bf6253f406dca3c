#pragma once

#include "core/Vec2.h"

namespace engine {

class GameObject;

/// One pointer press on the UI: a touch that began or a mouse button that went down.
struct PointerEvent {
    core::Vec2 position{};      ///< pixels, origin bottom-left
    int pointerId = -1;         ///< the finger id, or -1 for the primary mouse button
    GameObject* hit = nullptr;  ///< the object of the graphic the hit test stopped on
};

/// Implemented by components that react to a press on their UI element (buttons, toggles,
/// tap-anywhere overlays). A press goes to the top-most raycast-target graphic under the
/// pointer, and from there to the nearest object, itself or an ancestor, with an enabled
/// component implementing this. It runs before the game's Update, also while game time is
/// frozen.
///
///     class IntroScreen : public engine::Component, public engine::PointerDownHandler {
///         void OnPointerDown(const engine::PointerEvent&) override { ... }
///     };
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& event) = 0;
};

}  // namespace engine
