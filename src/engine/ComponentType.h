#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Collider;
struct Collision;

/// The life-cycle callbacks one component class implements; null where it has none, so the
/// runtime never calls an empty handler.
struct ComponentCallbacks {
    void (*awake)(Component&) = nullptr;
    void (*onEnable)(Component&) = nullptr;
    void (*start)(Component&) = nullptr;
    void (*fixedUpdate)(Component&) = nullptr;
    void (*update)(Component&) = nullptr;
    void (*lateUpdate)(Component&) = nullptr;
    void (*onDisable)(Component&) = nullptr;
    void (*onDestroy)(Component&) = nullptr;
    void (*onCollisionEnter)(Component&, const Collision&) = nullptr;
    void (*onCollisionStay)(Component&, const Collision&) = nullptr;
    void (*onTriggerEnter)(Component&, Collider&) = nullptr;
    void (*onParticleSystemStopped)(Component&) = nullptr;
};

/// An operation a scene can bind by name (button presses, toggle changes, animation events).
/// Operations take no argument, one bool or one int. The argument travels as an int: a bool
/// operation receives it as `!= 0`; a call without argument passes 0.
struct ComponentOperation {
    std::string name;
    std::function<void(Component&, int)> invoke;
    bool takesBool = false;
    bool takesInt = false;
};

/// What the runtime knows about one component class.
struct ComponentType {
    std::string name;        ///< class name without namespace, used in error lines and scene files
    int executionOrder = 0;  ///< lower runs earlier within every step; ties go by hierarchy order
    ComponentCallbacks callbacks;
    std::vector<ComponentOperation> operations;

    const ComponentOperation* FindOperation(std::string_view op) const {
        for (const ComponentOperation& o : operations) {
            if (o.name == op) return &o;
        }
        return nullptr;
    }
};

/// Class name without namespaces or template arguments, from the compiler's type name.
std::string ShortTypeName(const std::type_info& type);

/// Builds the `ComponentType` of a class from the callbacks it declares.
///
/// A callback is found when the class (or a base it inherits it from) has a member function of
/// that name that the runtime can call: make callbacks public, or declare
/// `friend struct engine::LifeCycle;` to keep them private. A class sets its execution order
/// with `static constexpr int ExecutionOrder = ...;`, and lists its bindable operations with
///
///     template <class V> static void Operations(V& v) { v("OnPressed", &MyComponent::OnPressed); }
///
/// where each operation is `void()`, `void(bool)` or `void(int)`.
struct LifeCycle {
    template <class T> static const ComponentType& TypeOf() {
        static const ComponentType type = Make<T>();
        return type;
    }

private:
    template <class T> static ComponentType Make() {
        ComponentType t;
        t.name = ShortTypeName(typeid(T));
        if constexpr (requires { T::ExecutionOrder; }) t.executionOrder = T::ExecutionOrder;
        ComponentCallbacks& cb = t.callbacks;
        if constexpr (requires(T & c) { c.Awake(); }) cb.awake = [](Component& c) { static_cast<T&>(c).Awake(); };
        if constexpr (requires(T & c) { c.OnEnable(); })
            cb.onEnable = [](Component& c) { static_cast<T&>(c).OnEnable(); };
        if constexpr (requires(T & c) { c.Start(); }) cb.start = [](Component& c) { static_cast<T&>(c).Start(); };
        if constexpr (requires(T & c) { c.FixedUpdate(); })
            cb.fixedUpdate = [](Component& c) { static_cast<T&>(c).FixedUpdate(); };
        if constexpr (requires(T & c) { c.Update(); }) cb.update = [](Component& c) { static_cast<T&>(c).Update(); };
        if constexpr (requires(T & c) { c.LateUpdate(); })
            cb.lateUpdate = [](Component& c) { static_cast<T&>(c).LateUpdate(); };
        if constexpr (requires(T & c) { c.OnDisable(); })
            cb.onDisable = [](Component& c) { static_cast<T&>(c).OnDisable(); };
        if constexpr (requires(T & c) { c.OnDestroy(); })
            cb.onDestroy = [](Component& c) { static_cast<T&>(c).OnDestroy(); };
        if constexpr (requires(T & c, const Collision& k) { c.OnCollisionEnter(k); })
            cb.onCollisionEnter = [](Component& c, const Collision& k) { static_cast<T&>(c).OnCollisionEnter(k); };
        if constexpr (requires(T & c, const Collision& k) { c.OnCollisionStay(k); })
            cb.onCollisionStay = [](Component& c, const Collision& k) { static_cast<T&>(c).OnCollisionStay(k); };
        if constexpr (requires(T & c, Collider & k) { c.OnTriggerEnter(k); })
            cb.onTriggerEnter = [](Component& c, Collider& k) { static_cast<T&>(c).OnTriggerEnter(k); };
        if constexpr (requires(T & c) { c.OnParticleSystemStopped(); })
            cb.onParticleSystemStopped = [](Component& c) { static_cast<T&>(c).OnParticleSystemStopped(); };
        if constexpr (requires { T::Operations(std::declval<OperationCollector<T>&>()); }) {
            OperationCollector<T> collect{t.operations};
            T::Operations(collect);
        }
        return t;
    }

    template <class T> struct OperationCollector {
        std::vector<ComponentOperation>& out;
        void operator()(const char* name, void (T::*fn)()) {
            out.push_back({name, [fn](Component& c, int) { (static_cast<T&>(c).*fn)(); }, false, false});
        }
        void operator()(const char* name, void (T::*fn)(bool)) {
            out.push_back({name, [fn](Component& c, int v) { (static_cast<T&>(c).*fn)(v != 0); }, true, false});
        }
        void operator()(const char* name, void (T::*fn)(int)) {
            out.push_back({name, [fn](Component& c, int v) { (static_cast<T&>(c).*fn)(v); }, false, true});
        }
    };
};

}  // namespace engine
