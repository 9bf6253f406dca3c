#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"

namespace engine {

class Runtime;

/// Thrown when a scene is used after it was destroyed (replaced by the next one).
class SceneDestroyedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// Owns the objects of one loaded level and runs their life cycle.
///
/// Structural changes made while the runtime walks the scene (objects created, components
/// added or destroyed during a pass) are safe: additions join the per-frame passes from the
/// next pass on, destruction is deferred to the end of the frame.
class Scene {
public:
    Scene(Runtime& runtime, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Runtime& runtime() const { return *runtime_; }
    /// Build index from the build list, or -1 for a scene made in code.
    int buildIndex() const { return buildIndex_; }
    void SetBuildIndex(int index) { buildIndex_ = index; }
    bool destroyed() const { return destroyed_; }

    /// A new active object, a root or the last child of `parent`, at the parent's origin.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);

    /// Defers the destruction of an object (with its subtree) or a component to the end of the
    /// frame; OnDisable and OnDestroy run then.
    void Destroy(GameObject& object);
    void Destroy(Component& component);

    /// While a build batch is open, new components are not awakened; closing the outermost
    /// batch awakens and enables them all in execution order, then hierarchy order. Scene
    /// files and template copies are built inside a batch so references are wired first.
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();
    class BuildBatch {
    public:
        explicit BuildBatch(Scene& s) : scene_(s) { scene_.BeginBuild(); }
        ~BuildBatch() { scene_.EndBuild(); }
        BuildBatch(const BuildBatch&) = delete;
        BuildBatch& operator=(const BuildBatch&) = delete;

    private:
        Scene& scene_;
    };

    /// The first component of class T on an active object, in hierarchy order, or null.
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
    /// The first object of that name in hierarchy order (active ones only unless asked), or null.
    GameObject* Find(std::string_view name, bool includeInactive = false) const;
    /// Objects tagged `tag` on active objects, in hierarchy order.
    void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const;

    const std::vector<Transform*>& RootTransforms() const { return roots_; }
    /// Calls `visit(GameObject&)` for every object in hierarchy order.
    template <class F> void ForEachObject(F&& visit) const;

    // ---- driven by the runtime ----
    void RunStarts();
    void RunFixedUpdate() { RunPass(fixedPass_); }
    void RunUpdate() { RunPass(updatePass_); }
    void RunLateUpdate() { RunPass(latePass_); }
    void FlushDestroyed();
    /// Disables and destroys every object; afterwards the scene only answers `destroyed()`.
    void Unload();

    /// Calls one callback with the runtime's exception guard.
    void Invoke(Component& c, void (*fn)(Component&), std::string_view callback);

private:
    friend class GameObject;
    friend class Transform;
    friend class Component;

    struct Pass {
        Pass(void (*ComponentCallbacks::*cb)(Component&), std::string_view n) : callback(cb), name(n) {}
        void (*ComponentCallbacks::*callback)(Component&);
        std::string_view name;
        std::vector<Component*> entries;  // sorted; null where a component was destroyed
        std::vector<Component*> joining;  // added since the last sort
        std::uint64_t sortedFor = 0;      // hierarchy version the entries are sorted for
        bool hasHoles = false;
    };

    void CheckAlive(std::string_view what) const;
    void Register(Component& c);
    void Unregister(Component& c);
    void Awaken(Component& c);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void SetObjectActive(GameObject& o, bool active);
    void Reparent(GameObject& o, GameObject* parent);
    void Propagate(GameObject& o, bool parentActive);
    bool MarkActivity(GameObject& o, bool parentActive);
    void NotifyActivity(GameObject& o);
    void QueueStart(Component& c);
    void RunPass(Pass& pass);
    void RefreshHierarchyOrder();
    void SortByRunOrder(std::vector<Component*>& list);
    void MarkDestroyed(GameObject& o);
    void DestroyNow(GameObject& o);
    void DestroyNow(Component& c);
    template <class F> static void Walk(const Transform& t, F& visit);

    Runtime* runtime_;
    std::string name_;
    int buildIndex_ = -1;
    bool destroyed_ = false;
    int buildDepth_ = 0;

    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
    std::vector<Transform*> roots_;
    std::uint64_t hierarchyVersion_ = 1;
    std::uint64_t orderedVersion_ = 0;

    Pass fixedPass_{&ComponentCallbacks::fixedUpdate, "FixedUpdate"};
    Pass updatePass_{&ComponentCallbacks::update, "Update"};
    Pass latePass_{&ComponentCallbacks::lateUpdate, "LateUpdate"};
    std::vector<Component*> newcomers_;  // added in a build batch, awaiting Awake
    std::vector<Component*> pendingStarts_;
    std::vector<Component*> startBatch_;
    std::vector<GameObject*> doomedObjects_;
    std::vector<Component*> doomedComponents_;
};

template <class F> void Scene::Walk(const Transform& t, F& visit) {
    visit(t.gameObject());
    for (const Transform* c : t.children()) Walk(*c, visit);
}

template <class F> void Scene::ForEachObject(F&& visit) const {
    CheckAlive("ForEachObject");
    for (const Transform* r : roots_) Walk(*r, visit);
}

template <class T> T* Scene::FindObjectOfType(bool includeInactive) const {
    CheckAlive("FindObjectOfType");
    T* found = nullptr;
    auto visit = [&](GameObject& o) {
        if (found != nullptr || o.destroyed_ || (!includeInactive && !o.activeInHierarchy())) return;
        found = o.GetComponent<T>();
    };
    for (const Transform* r : roots_) {
        Walk(*r, visit);
        if (found != nullptr) break;
    }
    return found;
}

template <class T> void Scene::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
    CheckAlive("FindObjectsOfType");
    auto visit = [&](GameObject& o) {
        if (o.destroyed_ || (!includeInactive && !o.activeInHierarchy())) return;
        o.GetComponents<T>(out);
    };
    for (const Transform* r : roots_) Walk(*r, visit);
}

}  // namespace engine
