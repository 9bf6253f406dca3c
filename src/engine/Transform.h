#pragma once

#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/Quat.h"
#include "core/Vec3.h"

namespace engine {

class GameObject;

/// Position, rotation and scale of one object, relative to its parent, and the tree of objects.
///
/// World values are computed from the parent chain on each read (hierarchies here are shallow).
/// Children keep the order in which they were attached; `GetChild(i)` indexes that order.
///
/// Every change of a local pose or of a parent is stamped from one counter shared by all
/// transforms, so a reader that remembers `Transform::Now()` can later tell, by walking up the
/// parents, whether any world value it read may have changed since (the physics sync skips the
/// colliders that did not move that way).
class Transform {
public:
    explicit Transform(GameObject& owner) : object_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *object_; }

    core::Vec3 localPosition() const { return localPosition_; }
    core::Quat localRotation() const { return localRotation_; }
    core::Vec3 localScale() const { return localScale_; }
    core::Vec3 localEulerAngles() const { return localRotation_.ToEuler(); }
    void SetLocalPosition(core::Vec3 p) {
        localPosition_ = p;
        Touch();
    }
    void SetLocalRotation(core::Quat q) {
        localRotation_ = q.Normalized();
        Touch();
    }
    void SetLocalScale(core::Vec3 s) {
        localScale_ = s;
        TouchScale();
    }
    void SetLocalEulerAngles(core::Vec3 degrees) {
        localRotation_ = core::Quat::Euler(degrees);
        Touch();
    }

    core::Vec3 position() const;
    core::Quat rotation() const;
    core::Vec3 eulerAngles() const { return rotation().ToEuler(); }
    /// World scale, ignoring any skew from rotated, non-uniformly scaled parents.
    core::Vec3 lossyScale() const;
    void SetPosition(core::Vec3 p);
    void SetRotation(core::Quat q);
    void SetEulerAngles(core::Vec3 degrees) { SetRotation(core::Quat::Euler(degrees)); }
    void SetPositionAndRotation(core::Vec3 p, core::Quat q) {
        SetPosition(p);
        SetRotation(q);
    }
    /// SetPositionAndRotation, and what position() and rotation() then read back, with the
    /// parents' rotation worked out once (the physics write-back does this for every awake body).
    void SetPositionAndRotation(core::Vec3 p, core::Quat q, core::Vec3& readPosition, core::Quat& readRotation);
    /// The same with the parents' rotation given: `parentRotation` must be parent()->rotation()
    /// (for siblings written one after another); without a parent it is not read.
    /// `parentsPlain` must be parent()->PlainToRoot() (or false): then a position the plain
    /// levels keep is the local and read-back one as it is, with no walk up the parents.
    void SetPositionAndRotation(core::Vec3 p, core::Quat q, core::Quat parentRotation, core::Vec3& readPosition,
                                core::Quat& readRotation, bool parentsPlain = false);
    /// The position set as those do, with the local turn given as it is (what one of them set
    /// before from the same turn and parents' turn, which the caller kept), reading back the
    /// position.
    void SetPositionWithLocalRotation(core::Vec3 p, core::Quat localRotation, core::Vec3& readPosition,
                                      bool parentsPlain = false);
    /// Whether this level and every parent has no offset, turn or scale: the point transforms
    /// then hand back every finite point without a -0 as it is. Any change that could end it
    /// stamps the level (ChangedSince sees it).
    bool PlainToRoot() const {
        for (const Transform* t = this; t != nullptr; t = t->parent_) {
            if (!t->plain_) return false;
        }
        return true;
    }

    core::Vec3 forward() const { return rotation() * core::Vec3::Forward(); }
    core::Vec3 right() const { return rotation() * core::Vec3::Right(); }
    core::Vec3 up() const { return rotation() * core::Vec3::Up(); }

    /// Local point to world point (scale, rotation and position of this and every parent).
    core::Vec3 TransformPoint(core::Vec3 local) const;
    core::Vec3 InverseTransformPoint(core::Vec3 world) const;
    /// Local direction to world direction (rotation only).
    core::Vec3 TransformDirection(core::Vec3 local) const { return rotation() * local; }
    core::Vec3 InverseTransformDirection(core::Vec3 world) const { return rotation().Inverse() * world; }

    /// Turns +z toward `target` with +y following `up`; a target at the position changes nothing.
    void LookAt(core::Vec3 target, core::Vec3 up = core::Vec3::Up());
    /// Rotates by Euler degrees about the object's own axes (local) or the world axes.
    void Rotate(core::Vec3 degrees, bool worldSpace = false);
    void Translate(core::Vec3 delta, bool worldSpace = false);

    // ---- change stamps ----
    /// The stamp the next change will exceed: remember it when reading world values.
    static std::uint64_t Now() { return clock_; }
    /// Whether this transform or a parent (up to `stopAt`, not included; null: up to the root)
    /// changed its local pose or its parent after `stamp`.
    bool ChangedSince(std::uint64_t stamp, const Transform* stopAt = nullptr) const {
        for (const Transform* t = this; t != nullptr && t != stopAt; t = t->parent_) {
            if (t->stamp_ > stamp) return true;
        }
        return false;
    }
    /// The latest change of this transform or a parent: ChangedSince(s) is ChangeStamp() > s.
    std::uint64_t ChangeStamp() const {
        std::uint64_t latest = 0;
        for (const Transform* t = this; t != nullptr; t = t->parent_) latest = t->stamp_ > latest ? t->stamp_ : latest;
        return latest;
    }
    /// The latest change of this transform alone.
    std::uint64_t OwnChangeStamp() const { return stamp_; }
    /// Whether lossyScale() may have changed after `stamp` (a scale or a parent changed).
    bool ScaleChangedSince(std::uint64_t stamp) const {
        for (const Transform* t = this; t != nullptr; t = t->parent_) {
            if (t->scaleStamp_ > stamp) return true;
        }
        return false;
    }

    Transform* parent() const { return parent_; }
    /// Moves this object under `parent` (null = a root), as its last child. With `keepWorld`
    /// the world pose stays and the local one is recomputed; without it the local pose stays.
    /// Making an object its own ancestor is an error.
    void SetParent(Transform* parent, bool keepWorld = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    /// The child at `index`; throws std::out_of_range naming the object when there is none.
    Transform& GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    /// Index among the parent's children (or among the scene's roots).
    int GetSiblingIndex() const;
    /// The direct child of that name, or a path of names separated by '/'; null if absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    Transform& root();

private:
    friend class GameObject;
    friend class Scene;

    void Touch() {
        stamp_ = ++clock_;
        plain_ = IsPlain();
    }
    void TouchScale() {
        stamp_ = scaleStamp_ = ++clock_;
        plain_ = IsPlain();
    }
    /// No offset, turn or scale (zeros of either sign, a turn of w = ±1, a scale of exactly
    /// 1): such a level gives a point back unchanged, to the bit, when every coordinate is
    /// finite and none is -0 (a -0 could come back as +0; an infinity or a NaN would spread to
    /// the other coordinates through the turn).
    bool IsPlain() const {
        auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
        constexpr std::uint32_t kMagnitude = 0x7fffffffu;
        constexpr std::uint32_t kOne = 0x3f800000u;
        // One test at a time: a moving object (most changes) fails the first.
        return (bits(localPosition_.x) & kMagnitude) == 0 && (bits(localPosition_.z) & kMagnitude) == 0 &&
               (bits(localPosition_.y) & kMagnitude) == 0 && (bits(localRotation_.w) & kMagnitude) == kOne &&
               ((bits(localRotation_.x) | bits(localRotation_.y) | bits(localRotation_.z)) & kMagnitude) == 0 &&
               bits(localScale_.x) == kOne && bits(localScale_.y) == kOne && bits(localScale_.z) == kOne;
    }
    static bool KeptByPlainLevels(core::Vec3 p) {
        constexpr std::uint32_t kNegativeZero = 0x80000000u;
        return p.IsFinite() && std::bit_cast<std::uint32_t>(p.x) != kNegativeZero &&
               std::bit_cast<std::uint32_t>(p.y) != kNegativeZero && std::bit_cast<std::uint32_t>(p.z) != kNegativeZero;
    }

    inline static std::uint64_t clock_ = 0;
    std::uint64_t stamp_ = 0;
    std::uint64_t scaleStamp_ = 0;

    GameObject* object_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    core::Vec3 localPosition_{};
    core::Quat localRotation_{};
    core::Vec3 localScale_{1.0f, 1.0f, 1.0f};
    bool plain_ = true;  // IsPlain(), kept by every change: the point transforms skip such levels
};

}  // namespace engine
