#pragma once

// The component life cycle, as the runtime runs it.
//
// A component implements any of these public member functions (or befriends engine::LifeCycle);
// the runtime calls only those a class has:
//
//   Awake()          once, when the object is first active in the hierarchy (at scene load, inside
//                    AddComponent / Instantiate / SetActive, or at the end of a build batch);
//                    runs even if the component itself is disabled.
//   OnEnable()       right after Awake for an enabled component, and whenever the component
//                    becomes enabled on an active object again. Awake and OnEnable interleave
//                    per component.
//   Start()          once, before the component's first FixedUpdate/Update, at the next start
//                    point of the frame: before the fixed steps, before each fixed step, and
//                    before the late update.
//   FixedUpdate()    every fixed step of 0.02 s game time, before the physics step; then the
//                    physics step delivers OnTriggerEnter, then OnCollisionEnter / Stay.
//   Update()         once a frame; then routines resume; then animations advance;
//   LateUpdate()     once a frame, after all of that.
//   OnDisable()      when the component is disabled, or its object stops being active in the
//                    hierarchy (also through a parent), and before OnDestroy.
//   OnDestroy()      when the component is destroyed (deferred to the end of the frame) or its
//                    scene is replaced.
//
// Within each step components run by their class's ExecutionOrder (default 0, lower first),
// then in hierarchy order (depth-first, children by index, components in the order added).
// An exception thrown from any callback is logged with the object's path and class, and the
// component is disabled; the frame goes on.

#include <string_view>
#include <vector>

#include "engine/ComponentType.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Scene;

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    const ComponentType& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    /// Enabling or disabling calls OnEnable / OnDisable when the object is active.
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    /// True once Destroy was called on this component or its object.
    bool destroyed() const { return destroyed_; }

    /// Runs `routine` up to its first wait; see Routine. On an inactive object: error, no run.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Scene;
    friend class RoutineScheduler;

    GameObject* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    int indexInObject_ = 0;  // attach order on the object
    int routineCount_ = 0;   // live routines, so deactivation skips the scan when zero
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    bool enableNotified_ = false;  // OnEnable ran and OnDisable has not yet
};

/// Writes the error line for an exception that escaped `callback` and disables the component.
void ReportCallbackFailure(Component& component, std::string_view callback, std::string_view message);

}  // namespace engine

#include "engine/GameObject.h"

namespace engine {

template <class T> T* Component::GetComponent() const { return object_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return object_->GetComponentInParent<T>(); }

}  // namespace engine
