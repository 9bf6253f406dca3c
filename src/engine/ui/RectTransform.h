#pragma once

#include <array>

#include "core/Vec2.h"
#include "core/Vec3.h"
#include "engine/Component.h"

namespace engine {

/// An axis-aligned rectangle: min corner (x, y) and size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    core::Vec2 min() const { return {x, y}; }
    core::Vec2 max() const { return {x + width, y + height}; }
    core::Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Edges count as inside.
    bool Contains(core::Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

/// The layout rectangle of a UI element, relative to its parent's rectangle.
///
/// Units are the canvas's reference units (the canvas scales them to pixels). The anchors
/// (fractions of the parent's rectangle, 0..1 per axis) give the reference point: where they
/// meet or, when apart, the point between them chosen by the pivot. `anchoredPosition` is the
/// pivot's offset from that point; the size is `sizeDelta` plus the anchors' span of the parent.
///
/// The object's Transform stays the one truth for where it is: the anchored position is the
/// local position minus the reference point. Setting a transform position directly (the
/// world position of an element on a screen canvas is in pixels) moves the anchored position
/// with it; a new parent keeps the anchored position unless the reparenting kept the world
/// position; a canvas resize or a parent's layout change keeps every anchored position.
class RectTransform final : public Component {
public:
    /// Before game components, so layouts are applied when they awake; after Canvas.
    static constexpr int ExecutionOrder = -32000;

    core::Vec2 anchorMin() const { return anchorMin_; }
    core::Vec2 anchorMax() const { return anchorMax_; }
    core::Vec2 pivot() const { return pivot_; }
    core::Vec2 sizeDelta() const { return sizeDelta_; }
    core::Vec2 anchoredPosition() const;
    /// The setters keep the anchored positions of every element below this one.
    void SetAnchorMin(core::Vec2 a);
    void SetAnchorMax(core::Vec2 a);
    void SetPivot(core::Vec2 p);
    void SetSizeDelta(core::Vec2 s);
    void SetAnchoredPosition(core::Vec2 p);

    /// Size in reference units: sizeDelta + (anchorMax - anchorMin) x the parent's size.
    core::Vec2 size() const;
    /// The rectangle in the object's own units, around its pivot: (-pivot x size, size).
    Rect rect() const;
    enum class Axis { Horizontal, Vertical };
    /// Makes the size along `axis` equal `size` with the current anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    /// Corners in world space (pixels on a screen canvas): bottom-left, top-left, top-right,
    /// bottom-right.
    std::array<core::Vec3, 4> GetWorldCorners() const;
    /// The bottom-left and top-right of those corners (the same values), for a screen
    /// rectangle, at half the cost.
    std::array<core::Vec3, 2> GetWorldMinMaxCorners() const;
    /// Whether a screen point in pixels lies on the rectangle (edges included).
    bool ContainsScreenPoint(core::Vec2 screen) const;

    template <class V> static void Fields(V& v) {
        v("anchorMin", &RectTransform::anchorMin_);
        v("anchorMax", &RectTransform::anchorMax_);
        v("pivot", &RectTransform::pivot_);
        v("sizeDelta", &RectTransform::sizeDelta_);
        v("anchoredPosition", &RectTransform::anchored_);
    }

private:
    friend struct LifeCycle;
    friend class Canvas;
    void Awake() { Sync(); }

    /// The anchors' reference point in the parent's local units.
    core::Vec2 AnchorReference() const;
    /// Brings the anchored position up to date with the Transform (or applies it, first time).
    void Sync() const;
    /// Writes the anchored position into the Transform's local position.
    void Apply() const;
    /// Runs `change` keeping the anchored positions of this element and everything below it.
    template <class F> void Relayout(F&& change);

    core::Vec2 anchorMin_{0.5f, 0.5f};
    core::Vec2 anchorMax_{0.5f, 0.5f};
    core::Vec2 pivot_{0.5f, 0.5f};
    core::Vec2 sizeDelta_{100.0f, 100.0f};
    mutable core::Vec2 anchored_{};
    // What the Transform held when anchored_ was last made consistent with it.
    mutable core::Vec3 syncedLocal_{};
    mutable const Transform* syncedParent_ = nullptr;
    mutable bool applied_ = false;
};

/// Calls `visit(RectTransform&)` for every layout rectangle below `root` (not root itself),
/// parents before children, inactive objects included.
template <class F> void ForEachRectBelow(const Transform& root, F&& visit);

}  // namespace engine

#include "engine/Transform.h"

namespace engine {

template <class F> void ForEachRectBelow(const Transform& root, F&& visit) {
    for (Transform* child : root.children()) {
        if (RectTransform* rt = child->gameObject().GetComponent<RectTransform>()) visit(*rt);
        ForEachRectBelow(*child, visit);
    }
}

}  // namespace engine
