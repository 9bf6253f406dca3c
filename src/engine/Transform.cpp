#include "engine/Transform.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {

core::Vec3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

core::Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

core::Vec3 Transform::lossyScale() const {
    return parent_ ? core::Vec3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(core::Vec3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}

void Transform::SetRotation(core::Quat q) {
    q = q.Normalized();
    // Solves world = parent * local for local, so the parent's inverse goes on the left.
    // Normalizing again keeps rounding errors from building up.
    localRotation_ = parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q;
    Touch();
}

void Transform::SetPositionAndRotation(core::Vec3 p, core::Quat q, core::Vec3& readPosition,
                                       core::Quat& readRotation) {
    if (parent_ == nullptr) {
        q = q.Normalized();
        localPosition_ = readPosition = p;
        localRotation_ = readRotation = q;
        Touch();
        return;
    }
    SetPositionAndRotation(p, q, parent_->rotation(), readPosition, readRotation);
}

void Transform::SetPositionAndRotation(core::Vec3 p, core::Quat q, core::Quat parentRotation, core::Vec3& readPosition,
                                       core::Quat& readRotation, bool parentsPlain) {
    if (parent_ == nullptr) {
        SetPositionAndRotation(p, q, readPosition, readRotation);
        return;
    }
    q = q.Normalized();
    const bool kept = parentsPlain && KeptByPlainLevels(p);  // as the point transforms skip them
    localPosition_ = kept ? p : parent_->InverseTransformPoint(p);
    localRotation_ = (parentRotation.Inverse() * q).Normalized();
    Touch();
    readPosition = kept ? p : parent_->TransformPoint(localPosition_);
    readRotation = parentRotation * localRotation_;
}

void Transform::SetPositionWithLocalRotation(core::Vec3 p, core::Quat localRotation, core::Vec3& readPosition,
                                             bool parentsPlain) {
    const bool kept = parent_ == nullptr || (parentsPlain && KeptByPlainLevels(p));
    localPosition_ = kept ? p : parent_->InverseTransformPoint(p);
    localRotation_ = localRotation;
    Touch();
    readPosition = kept ? p : parent_->TransformPoint(localPosition_);
}

core::Vec3 Transform::TransformPoint(core::Vec3 local) const {
    // Into each parent's space in turn, leaf first: a loop where a recursion would cost a call a level.
    // A plain level (the groups objects are kept in) gives the point back to the bit: skipped.
    core::Vec3 p = local;
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t->plain_ && KeptByPlainLevels(p)) continue;
        p = t->localPosition_ + t->localRotation_ * core::Vec3::Scale(t->localScale_, p);
    }
    return p;
}

core::Vec3 Transform::InverseTransformPoint(core::Vec3 world) const {
    const core::Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    if (plain_ && KeptByPlainLevels(inParent)) return inParent;  // as in TransformPoint
    const core::Vec3 unrotated = localRotation_.Inverse() * (inParent - localPosition_);
    auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

void Transform::LookAt(core::Vec3 target, core::Vec3 up) {
    const core::Vec3 f = target - position();
    // Compares squared length, so a target nearer than 1e-6 gives no usable direction and is
    // skipped.
    if (f.SqrLength() < 1e-12f) return;
    SetRotation(core::Quat::LookRotation(f, up));
}

void Transform::Rotate(core::Vec3 degrees, bool worldSpace) {
    const core::Quat e = core::Quat::Euler(degrees);
    if (worldSpace) {
        // Multiplying on the left turns about the world axes; the local case multiplies on the
        // right.
        SetRotation(e * rotation());
    } else {
        localRotation_ = (localRotation_ * e).Normalized();
        Touch();
    }
}

void Transform::Translate(core::Vec3 delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return;
    // Tested before anything changes, since a cycle would make the walks up the parents endless.
    if (parent == this || (parent != nullptr && parent->IsChildOf(*this))) {
        throw std::invalid_argument("SetParent: '" + object_->Path() +
                                    "' cannot become a child of its own descendant '" + parent->gameObject().Path() +
                                    "'");
    }
    if (parent != nullptr && &parent->gameObject().scene() != &object_->scene()) {
        throw std::invalid_argument("SetParent: '" + object_->Path() + "' and '" + parent->gameObject().Path() +
                                    "' belong to different scenes");
    }
    // Read before Reparent, because afterwards the same calls would go through the new parent.
    const core::Vec3 worldPos = position();
    const core::Quat worldRot = rotation();
    const core::Vec3 worldScale = lossyScale();
    object_->scene().Reparent(*object_, parent ? &parent->gameObject() : nullptr);
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const core::Vec3 ps = parent_ ? parent_->lossyScale() : core::Vec3::One();
        auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
        // A world scale of 6 under a parent scale of 2 gives a local scale of 3.
        localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
        TouchScale();
    }
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        throw std::out_of_range("GetChild(" + std::to_string(index) + "): '" + object_->Path() + "' has " +
                                std::to_string(childCount()) + " children");
    }
    return *children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : object_->scene().RootTransforms();
    const auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        // The first child with the name wins and there is no backtracking: for "A/B" with two
        // children named A, only the first is searched for B.
        for (const Transform* c : at->children_) {
            if (c->object_->name() == name) {
                next = c;
                break;
            }
        }
        if (next == nullptr) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path skips the loop and returns this transform itself.
    return const_cast<Transform*>(at);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_ != nullptr) t = t->parent_;
    return *t;
}

}  // namespace engine
