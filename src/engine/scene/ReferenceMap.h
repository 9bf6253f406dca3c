#pragma once

#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Transform;

/// Original → copy for every object and component of a copied tree (Instantiate).
///
/// `Map` gives the copy's counterpart of anything inside the copied tree, and returns anything
/// else (null, objects of the scene, other templates) unchanged: references inside a template
/// point into the copy, references out of it are kept.
class ReferenceMap {
public:
    void Reserve(std::size_t objects, std::size_t components);
    void Add(const GameObject& original, GameObject& copy) { objects_.emplace_back(&original, &copy); }
    void Add(const Component& original, Component& copy) { components_.emplace_back(&original, &copy); }
    /// Sorts for lookup; call once after the last Add.
    void Seal();

    GameObject* Map(GameObject* object) const;
    Transform* Map(Transform* transform) const;
    Component* MapComponent(Component* component) const;
    template <class T>
    requires(std::is_base_of_v<Component, T>) T* Map(T* component) const {
        // The counterpart is a copy of the same class, so the downcast is exact.
        return static_cast<T*>(MapComponent(component));
    }

private:
    std::vector<std::pair<const GameObject*, GameObject*>> objects_;
    std::vector<std::pair<const Component*, Component*>> components_;
};

}  // namespace engine
