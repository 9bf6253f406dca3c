#pragma once

#include <cstdint>
#include <vector>

#include "core/Vec2.h"
#include "engine/Component.h"
#include "engine/EnabledList.h"

namespace engine {

class Graphic;
class RectTransform;

/// The root of a screen-space UI: it covers the whole screen, drawn over every camera.
///
/// The canvas scales with the screen from a reference resolution (1080 x 1920), matched on
/// height by default: scale s = (screen height / 1920) at `matchWidthOrHeight` 1, screen width
/// / 1080 at 0, and the logarithmic blend of the two in between. Sizes and anchored positions
/// below the canvas are in reference units (the canvas's rectangle is screen / s); the world
/// position of every element is in screen pixels (origin bottom-left, z ignored), because the
/// canvas object itself sits at the screen's centre with scale s.
///
/// Canvases draw in ascending `sortingOrder` (ties: the later enabled on top); within one,
/// elements draw in hierarchy order, so a later sibling covers an earlier one. A canvas below
/// another canvas is part of that one.
class Canvas final : public Component {
public:
    /// Before RectTransform, so the canvas size is known when the layouts below it apply.
    static constexpr int ExecutionOrder = -32001;

    int sortingOrder = 0;
    core::Vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 1.0f;  ///< 0 match width, 1 match height

    template <class V> static void Fields(V& v) {
        v("sortingOrder", &Canvas::sortingOrder);
        v("referenceResolution", &Canvas::referenceResolution);
        v("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    }

    /// Pixels per reference unit for the current screen.
    float scaleFactor() const;
    /// The canvas's size in reference units.
    core::Vec2 size() const;
    /// False for a canvas placed below another canvas.
    bool isRootCanvas() const;

    /// Fits the canvas to the current screen size, keeping every anchored position below it.
    /// The UI system calls it when the screen size changes.
    void Refresh();
    bool fitsScreen() const;

    /// Enabled root canvases in draw order (the top-most last).
    static void GetCanvasesInDrawOrder(std::vector<Canvas*>& out);
    /// The top-most enabled raycast-target graphic under the screen point on any canvas,
    /// skipping inactive objects and disabled graphics; null when none is hit.
    static Graphic* RaycastTop(core::Vec2 screen);
    /// Calls `visit(Graphic&)` for every enabled graphic on an active object below this
    /// canvas, in draw order.
    template <class F> void ForEachGraphic(F&& visit) const;

    std::uint64_t enableSerial() const { return serial_; }

private:
    friend struct LifeCycle;
    template <class> friend class EnabledList;
    void Awake();
    void OnEnable();
    void OnDisable();
    template <class F> static void Walk(const Transform& t, F& visit);

    int fittedWidth_ = -1;
    int fittedHeight_ = -1;
    std::uint64_t serial_ = 0;
    int enabledSlot_ = -1;
};

}  // namespace engine

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

template <class F> void Canvas::Walk(const Transform& t, F& visit) {
    for (const auto& c : t.gameObject().components()) {
        if (c->destroyed() || !c->enabled()) continue;
        if (auto* g = dynamic_cast<Graphic*>(c.get())) visit(*g);
    }
    for (const Transform* child : t.children()) {
        if (child->gameObject().activeInHierarchy()) Walk(*child, visit);
    }
}

template <class F> void Canvas::ForEachGraphic(F&& visit) const {
    if (!gameObject().activeInHierarchy()) return;
    Walk(transform(), visit);
}

}  // namespace engine
