/*
 * Objects hold their own name, layer and components, while activation and component registration
 * go through the owning scene. Both ways of adding a component meet in Attach, which takes
 * ownership and fills in the back links before the scene sees the component.
 */
#include "engine/GameObject.h"

#include <stdexcept>

#include "engine/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        throw std::out_of_range("SetLayer(" + std::to_string(layer) + ") on '" + Path() + "': layers are 0..31");
    }
    layer_ = layer;
}

void GameObject::SetActive(bool active) { scene_->SetObjectActive(*this, active); }

std::string GameObject::Path() const {
    std::string path = name_;
    // Each ancestor goes in front, so "Gun" becomes "Hand/Gun", then "Player/Hand/Gun".
    for (const Transform* t = transform_.parent(); t != nullptr; t = t->parent()) {
        path = t->gameObject().name() + "/" + path;
    }
    return path;
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component, const ComponentType& type) {
    // Taken before the move empties the pointer; the component itself stays where it is on the
    // heap.
    Component& ref = *component;
    Attach(std::move(component), type);
    return ref;
}

void GameObject::Attach(std::unique_ptr<Component> component, const ComponentType& type) {
    scene_->CheckAlive("AddComponent");
    if (destroyed_) throw std::logic_error("AddComponent on '" + Path() + "', which is being destroyed");
    Component& c = *component;
    c.object_ = this;
    c.type_ = &type;
    c.indexInObject_ = static_cast<int>(components_.size());
    components_.push_back(std::move(component));
    const ComponentCallbacks& cb = type.callbacks;
    // Each comparison adds 0 or 1, so a type with only onTriggerEnter raises just triggerEnter.
    contactReceivers_.triggerEnter += cb.onTriggerEnter != nullptr;
    contactReceivers_.collisionEnter += cb.onCollisionEnter != nullptr;
    contactReceivers_.collisionStay += cb.onCollisionStay != nullptr;
    scene_->Register(c);
}

}  // namespace engine
