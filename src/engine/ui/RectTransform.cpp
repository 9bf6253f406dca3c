/*
 * Keeps an element's anchored position and its Transform's local position in step. Sync carries a
 * change made on the Transform into the anchored position, and Apply writes the other way. Code
 * that depends on the element's place calls Sync first, so an outside move is picked up when it is
 * next needed. Sizes are not stored but computed on demand up the chain of parents.
 */
#include "engine/ui/RectTransform.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

core::Vec2 Mul(core::Vec2 a, core::Vec2 b) { return {a.x * b.x, a.y * b.y}; }

// Looks at the direct parent only: a plain object in between gives null, and callers then count
// the parent's size as zero.
const RectTransform* ParentRect(const Transform& t) {
    const Transform* p = t.parent();
    return p != nullptr ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

}  // namespace

// With anchors 0 and 1 across a parent 1080 wide, a sizeDelta of -40 gives a width of 1040.
core::Vec2 RectTransform::size() const {
    const RectTransform* parent = ParentRect(transform());
    const core::Vec2 parentSize = parent != nullptr ? parent->size() : core::Vec2{};
    return sizeDelta_ + Mul(anchorMax_ - anchorMin_, parentSize);
}

Rect RectTransform::rect() const {
    const core::Vec2 s = size();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

core::Vec2 RectTransform::AnchorReference() const {
    const RectTransform* parent = ParentRect(transform());
    if (parent == nullptr) return {};
    const core::Vec2 ps = parent->size();
    const core::Vec2 parentMin = -Mul(parent->pivot_, ps);
    // A parent 1080 wide with pivot 0.5 starts at -540; anchors 0 and 1 with pivot 0.25 give
    // fraction 0.25, so the reference is -540 + 270 = -270.
    const core::Vec2 fraction = anchorMin_ + Mul(anchorMax_ - anchorMin_, pivot_);
    return parentMin + Mul(ps, fraction);
}

void RectTransform::Apply() const {
    Transform& t = transform();
    core::Vec3 local = t.localPosition();
    const core::Vec2 at = AnchorReference() + anchored_;
    local.x = at.x;
    local.y = at.y;
    t.SetLocalPosition(local);
    syncedLocal_ = t.localPosition();
    syncedParent_ = t.parent();
    applied_ = true;
}

void RectTransform::Sync() const {
    if (!applied_) {
        Apply();
        return;
    }
    const Transform& t = transform();
    const core::Vec3 local = t.localPosition();
    // A change of z alone is no move, since Apply keeps whatever depth the Transform has.
    const bool moved = local.x != syncedLocal_.x || local.y != syncedLocal_.y;
    if (!moved && t.parent() == syncedParent_) return;
    if (!moved) {
        // Reparented with the local pose kept: the anchored position stays, the place follows.
        Apply();
        return;
    }
    // Moved, perhaps under a new parent too: the place stays, and the anchored position is worked
    // out against the current parent.
    anchored_ = core::Vec2{local.x, local.y} - AnchorReference();
    syncedLocal_ = local;
    syncedParent_ = t.parent();
}

core::Vec2 RectTransform::anchoredPosition() const {
    Sync();
    return anchored_;
}

void RectTransform::SetAnchoredPosition(core::Vec2 p) {
    Sync();  // picks up a reparenting first, so the new value is taken against the right parent
    anchored_ = p;
    Apply();
}

template <class F> void RectTransform::Relayout(F&& change) {
    Sync();
    // Everything below must sync before the change: its reference points depend on this size and
    // pivot, so an outside move measured afterwards would give a wrong anchored position.
    ForEachRectBelow(transform(), [](RectTransform& rt) { rt.Sync(); });
    change();
    Apply();
    ForEachRectBelow(transform(), [](RectTransform& rt) { rt.Apply(); });
}

void RectTransform::SetAnchorMin(core::Vec2 a) {
    Relayout([&] { anchorMin_ = a; });
}
void RectTransform::SetAnchorMax(core::Vec2 a) {
    Relayout([&] { anchorMax_ = a; });
}
void RectTransform::SetPivot(core::Vec2 p) {
    Relayout([&] { pivot_ = p; });
}
void RectTransform::SetSizeDelta(core::Vec2 s) {
    Relayout([&] { sizeDelta_ = s; });
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float value) {
    const RectTransform* parent = ParentRect(transform());
    const core::Vec2 ps = parent != nullptr ? parent->size() : core::Vec2{};
    core::Vec2 delta = sizeDelta_;
    if (axis == Axis::Horizontal) {
        // Solves the size formula for sizeDelta: for 1000 across a parent of 1080 with anchors 0
        // and 1, the delta is -80.
        delta.x = value - (anchorMax_.x - anchorMin_.x) * ps.x;
    } else {
        delta.y = value - (anchorMax_.y - anchorMin_.y) * ps.y;
    }
    SetSizeDelta(delta);
}

std::array<core::Vec3, 4> RectTransform::GetWorldCorners() const {
    Sync();
    const Rect r = rect();
    const Transform& t = transform();
    return {t.TransformPoint({r.x, r.y, 0.0f}), t.TransformPoint({r.x, r.y + r.height, 0.0f}),
            t.TransformPoint({r.x + r.width, r.y + r.height, 0.0f}), t.TransformPoint({r.x + r.width, r.y, 0.0f})};
}

std::array<core::Vec3, 2> RectTransform::GetWorldMinMaxCorners() const {
    Sync();
    const Rect r = rect();
    const Transform& t = transform();
    return {t.TransformPoint({r.x, r.y, 0.0f}), t.TransformPoint({r.x + r.width, r.y + r.height, 0.0f})};
}

bool RectTransform::ContainsScreenPoint(core::Vec2 screen) const {
    Sync();
    const Transform& t = transform();
    // Screen canvases lie in the plane z = const; test in the element's own plane.
    const core::Vec3 local = t.InverseTransformPoint({screen.x, screen.y, t.position().z});
    return rect().Contains({local.x, local.y});
}

}  // namespace engine
