#pragma once

#include <type_traits>

#include "core/Quat.h"
#include "core/Vec3.h"
#include "engine/GameObject.h"

namespace engine {

// Copies of template objects (or of any scene object) made at run time.
//
// The copy holds the original, every descendant (inactive ones too) and all their components.
// Each component's editor-set fields (its `Fields` list) are copied: references to objects and
// components inside the copied tree point to their counterparts in the copy, references to
// anything outside it (scene objects, other templates) and assets (meshes, materials) stay as
// they are. Everything else in a component starts at its constructed value. Every object keeps
// its own active flag, every component its enabled flag.
//
// Inside the call, once every reference is wired, each component on an active object of the
// copy gets Awake, then OnEnable, in execution order and then hierarchy order; Start follows at
// the next start point of the frame. Inactive parts get nothing until activated.
//
// The copy goes into the scene of `parent`, or the runtime's current scene. A component whose
// class is not registered (ComponentRegistry) cannot be copied: it is left out, with an error
// line.

/// A copy at the original's pose: as a root at its world pose, or under `parent` with the
/// original's local pose (or its world pose when `worldPositionStays`).
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
/// A copy at world `position` and `rotation`, under `parent` when given.
GameObject& Instantiate(const GameObject& original, core::Vec3 position, core::Quat rotation,
                        Transform* parent = nullptr);

/// The same for the object of a component; returns the copy's counterpart of `original`.
template <class T>
requires(std::is_base_of_v<Component, T>) T& Instantiate(const T& original, Transform* parent = nullptr,
                                                         bool worldPositionStays = false);
template <class T>
requires(std::is_base_of_v<Component, T>) T& Instantiate(const T& original, core::Vec3 position, core::Quat rotation,
                                                         Transform* parent = nullptr);

namespace detail {
/// The copy's counterpart of component `original` of the object `from`, copied as `copy`.
Component& Counterpart(const GameObject& from, const GameObject& copy, const Component& original);
}  // namespace detail

template <class T>
requires(std::is_base_of_v<Component, T>) T& Instantiate(const T& original, Transform* parent,
                                                         bool worldPositionStays) {
    GameObject& copy = Instantiate(original.gameObject(), parent, worldPositionStays);
    return static_cast<T&>(detail::Counterpart(original.gameObject(), copy, original));
}

template <class T>
requires(std::is_base_of_v<Component, T>) T& Instantiate(const T& original, core::Vec3 position, core::Quat rotation,
                                                         Transform* parent) {
    GameObject& copy = Instantiate(original.gameObject(), position, rotation, parent);
    return static_cast<T&>(detail::Counterpart(original.gameObject(), copy, original));
}

}  // namespace engine
