#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/ComponentType.h"
#include "engine/Transform.h"

namespace engine {

class Component;
class Scene;

/// One object of a scene: name, tag, layer, active flag, transform and components.
///
/// Objects are made by their scene (`Scene::CreateObject`) and live until it is replaced or
/// they are destroyed. `activeInHierarchy` is true when the object's own flag and all its
/// ancestors' flags are on.
class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    /// Layers are 0..31; anything else throws std::out_of_range.
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Switches the own flag; enable / disable callbacks of the affected subtree run at once.
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    /// "Root/Child/Object", for messages.
    std::string Path() const;

    /// Adds a component; it gets Awake and OnEnable at once if the object is active (unless
    /// the scene is in a build batch, which awakes everything at its end).
    template <class T, class... Args> T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned), LifeCycle::TypeOf<T>());
        return ref;
    }
    /// Adds a component made elsewhere (the scene loader's factories).
    Component& AddComponent(std::unique_ptr<Component> component, const ComponentType& type);

    /// First component of class T (or derived from it) in attach order, or null.
    template <class T> T* GetComponent() const;
    template <class T> void GetComponents(std::vector<T*>& out) const;
    /// This object first (whatever its state), then descendants depth-first; inactive
    /// descendants are skipped unless asked for.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    /// This object, then its parent chain.
    template <class T> T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// How many components (destroyed ones not yet removed included) take each contact
    /// callback: the physics passes over objects that take none.
    struct ContactReceivers {
        int triggerEnter = 0;
        int collisionEnter = 0;
        int collisionStay = 0;
    };
    const ContactReceivers& contactReceivers() const { return contactReceivers_; }

private:
    friend class Scene;
    friend class Transform;

    void Attach(std::unique_ptr<Component> component, const ComponentType& type);
    template <class T> static T* Match(const std::unique_ptr<Component>& c);

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set by the scene when the object joins it
    bool destroyed_ = false;
    bool activityPending_ = false;  // activeInHierarchy changed; enable/disable callbacks due
    int hierarchyIndex_ = 0;        // pre-order position, refreshed by the scene when dirty
    // Beside the transform, which the physics step has just written when its contacts ask.
    ContactReceivers contactReceivers_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

#include "engine/Component.h"

namespace engine {

template <class T> T* GameObject::Match(const std::unique_ptr<Component>& c) {
    if (c->destroyed()) return nullptr;
    if constexpr (std::is_same_v<T, Component>) {
        return c.get();
    } else if constexpr (std::is_final_v<T>) {
        // Nothing derives from T: the exact type answers it, far cheaper than a cast.
        return typeid(*c) == typeid(T) ? static_cast<T*>(c.get()) : nullptr;
    } else {
        return dynamic_cast<T*>(c.get());
    }
}

template <class T> T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (T* t = Match<T>(c)) return t;
    }
    return nullptr;
}

template <class T> void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
        if (T* t = Match<T>(c)) out.push_back(t);
    }
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (T* t = GetComponent<T>()) return t;
    for (const Transform* child : transform_.children()) {
        const GameObject& o = child->gameObject();
        if (!includeInactive && !o.activeInHierarchy()) continue;
        if (T* t = o.GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T> void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    GetComponents<T>(out);
    for (const Transform* child : transform_.children()) {
        const GameObject& o = child->gameObject();
        if (!includeInactive && !o.activeInHierarchy()) continue;
        o.GetComponentsInChildren<T>(out, includeInactive);
    }
}

template <class T> T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    }
    return nullptr;
}

}  // namespace engine
