#include "engine/Scene.h"

#include <algorithm>

#include "engine/Runtime.h"

namespace engine {

Scene::Scene(Runtime& runtime, std::string name) : runtime_(&runtime), name_(std::move(name)) {
    for (Pass* p : {&fixedPass_, &updatePass_, &latePass_}) {
        p->entries.reserve(256);
        p->joining.reserve(256);
    }
    pendingStarts_.reserve(256);
    startBatch_.reserve(256);
    doomedObjects_.reserve(256), doomedComponents_.reserve(256);  // a destroy in play must not allocate
}

Scene::~Scene() {
    if (!destroyed_) Unload();
}

void Scene::CheckAlive(std::string_view what) const {
    if (destroyed_) {
        throw SceneDestroyedError(std::string(what) + ": scene '" + name_ +
                                  "' was destroyed when the next scene loaded; look objects up in the current scene");
    }
}

// ---- objects ----

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    CheckAlive("CreateObject");
    if (parent != nullptr && &parent->scene() != this) {
        throw std::invalid_argument("CreateObject: parent '" + parent->Path() + "' belongs to another scene");
    }
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *objects_.back();
    if (parent != nullptr) {
        o.transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&o.transform_);
        o.activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(&o.transform_);
        o.activeInHierarchy_ = true;
    }
    ++hierarchyVersion_;
    return o;
}

void Scene::Reparent(GameObject& o, GameObject* parent) {
    Transform& t = o.transform_;
    auto& oldSiblings = t.parent_ ? t.parent_->children_ : roots_;
    oldSiblings.erase(std::remove(oldSiblings.begin(), oldSiblings.end(), &t), oldSiblings.end());
    t.parent_ = parent ? &parent->transform_ : nullptr;
    t.TouchScale();  // a new parent: every world value may differ
    (parent ? parent->transform_.children_ : roots_).push_back(&t);
    ++hierarchyVersion_;
    Propagate(o, parent ? parent->activeInHierarchy_ : true);
}

void Scene::SetObjectActive(GameObject& o, bool active) {
    CheckAlive("SetActive");
    if (o.activeSelf_ == active) return;
    o.activeSelf_ = active;
    const Transform* p = o.transform_.parent_;
    Propagate(o, p ? p->object_->activeInHierarchy_ : true);
}

// Brings the subtree's activeInHierarchy up to date, then calls enable or disable on the
// components of every object whose state changed, parent before children. All flags change
// first, so a parent's OnEnable already sees its children active (and finds their components).
// A callback may change the hierarchy again; the nested call then does that work itself.
void Scene::Propagate(GameObject& o, bool parentActive) {
    if (MarkActivity(o, parentActive)) NotifyActivity(o);
}

bool Scene::MarkActivity(GameObject& o, bool parentActive) {
    const bool now = parentActive && o.activeSelf_;
    if (o.activeInHierarchy_ == now || o.destroyed_) return false;
    o.activeInHierarchy_ = now;
    o.activityPending_ = true;
    for (Transform* child : o.transform_.children_) MarkActivity(*child->object_, now);
    return true;
}

void Scene::NotifyActivity(GameObject& o) {
    if (!o.activityPending_) return;  // unchanged, and so is everything below it
    o.activityPending_ = false;
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.destroyed_) continue;
        if (o.activeInHierarchy_) {
            if (!c.awoken_) {
                if (buildDepth_ == 0) Awaken(c);  // else it waits for the end of the batch
            } else if (c.enabled_ && !c.enableNotified_) {
                EnableComponent(c);
            }
        } else {
            if (c.enableNotified_) DisableComponent(c);
            runtime_->routines().StopAll(c);
        }
    }
    for (std::size_t i = 0; i < o.transform_.children_.size(); ++i) NotifyActivity(*o.transform_.children_[i]->object_);
}

// ---- components ----

void Scene::Register(Component& c) {
    const ComponentCallbacks& cb = c.type_->callbacks;
    for (Pass* p : {&fixedPass_, &updatePass_, &latePass_}) {
        if (cb.*(p->callback) != nullptr) p->joining.push_back(&c);
    }
    ++hierarchyVersion_;  // a new component must be sorted into the passes
    if (buildDepth_ > 0) {
        newcomers_.push_back(&c);
    } else if (c.object_->activeInHierarchy_) {
        Awaken(c);
    }
}

void Scene::Awaken(Component& c) {
    c.awoken_ = true;
    if (auto fn = c.type_->callbacks.awake) Invoke(c, fn, "Awake");
    if (c.enabled_ && c.object_->activeInHierarchy_ && !c.destroyed_) EnableComponent(c);
}

void Scene::EnableComponent(Component& c) {
    c.enableNotified_ = true;
    if (auto fn = c.type_->callbacks.onEnable) Invoke(c, fn, "OnEnable");
    QueueStart(c);
}

void Scene::DisableComponent(Component& c) {
    c.enableNotified_ = false;
    if (auto fn = c.type_->callbacks.onDisable) Invoke(c, fn, "OnDisable");
}

void Scene::QueueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    pendingStarts_.push_back(&c);
}

void Scene::EndBuild() {
    if (buildDepth_ <= 0) return;
    if (--buildDepth_ > 0) return;
    // Room for every object at the top: pieces that leave their parent in play (a prop's
    // fragments flying off) then move there without allocating. It grows by doubling: a load
    // ends many nested batches (every pool copying its template), each with more objects,
    // and reserving just enough each time made the list again at each one.
    if (roots_.capacity() < objects_.size()) roots_.reserve(std::max(objects_.size(), 2 * roots_.capacity()));
    // Awake everything built in the batch, in run order. An Awake may build again (a pool
    // copying its template while its scene loads); that nested batch wakes its own newcomers
    // inside the call, so each pass walks a list of its own that nothing else touches.
    while (!newcomers_.empty()) {
        std::vector<Component*> batch;
        batch.swap(newcomers_);
        SortByRunOrder(batch);
        for (Component* c : batch) {
            if (c->destroyed_ || c->awoken_ || !c->object_->activeInHierarchy_) continue;
            Awaken(*c);
        }
    }
}

void Scene::Invoke(Component& c, void (*fn)(Component&), std::string_view callback) {
    try {
        fn(c);
    } catch (const std::exception& e) {
        ReportCallbackFailure(c, callback, e.what());
    } catch (...) {
        ReportCallbackFailure(c, callback, "unknown exception");
    }
}

// ---- frame steps ----

void Scene::RefreshHierarchyOrder() {
    if (orderedVersion_ == hierarchyVersion_) return;
    int index = 0;
    auto number = [&index](GameObject& o) { o.hierarchyIndex_ = index++; };
    for (const Transform* r : roots_) Walk(*r, number);
    orderedVersion_ = hierarchyVersion_;
}

void Scene::SortByRunOrder(std::vector<Component*>& list) {
    RefreshHierarchyOrder();
    std::sort(list.begin(), list.end(), [](const Component* a, const Component* b) {
        if (a->type_->executionOrder != b->type_->executionOrder) {
            return a->type_->executionOrder < b->type_->executionOrder;
        }
        if (a->object_->hierarchyIndex_ != b->object_->hierarchyIndex_) {
            return a->object_->hierarchyIndex_ < b->object_->hierarchyIndex_;
        }
        return a->indexInObject_ < b->indexInObject_;
    });
}

void Scene::RunStarts() {
    while (!pendingStarts_.empty()) {
        startBatch_.swap(pendingStarts_);
        SortByRunOrder(startBatch_);
        for (Component* c : startBatch_) {
            c->startQueued_ = false;
            // A component disabled or deactivated before its start point is queued again on enable.
            if (c->destroyed_ || c->started_ || !c->enabled_ || !c->object_->activeInHierarchy_) continue;
            c->started_ = true;
            if (auto fn = c->type_->callbacks.start) Invoke(*c, fn, "Start");
        }
        startBatch_.clear();
    }
}

void Scene::RunPass(Pass& pass) {
    if (!pass.joining.empty() || pass.hasHoles || pass.sortedFor != hierarchyVersion_) {
        if (pass.hasHoles) {
            pass.entries.erase(std::remove(pass.entries.begin(), pass.entries.end(), nullptr), pass.entries.end());
            pass.hasHoles = false;
        }
        pass.entries.insert(pass.entries.end(), pass.joining.begin(), pass.joining.end());
        pass.joining.clear();
        SortByRunOrder(pass.entries);
        pass.sortedFor = hierarchyVersion_;
    }
    // Components added during the pass wait in `joining`, so `entries` stays put.
    const std::size_t count = pass.entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = pass.entries[i];
        if (c == nullptr || !c->started_ || !c->enabled_ || !c->object_->activeInHierarchy_) continue;
        Invoke(*c, c->type_->callbacks.*(pass.callback), pass.name);
    }
}

// ---- destruction ----

void Scene::MarkDestroyed(GameObject& o) {
    o.destroyed_ = true;
    for (auto& c : o.components_) c->destroyed_ = true;
    for (Transform* child : o.transform_.children_) MarkDestroyed(*child->object_);
}

void Scene::Destroy(GameObject& object) {
    CheckAlive("Destroy");
    if (object.destroyed_) return;
    // OnDisable and OnDestroy run at the end of the frame; until then queries skip the object.
    doomedObjects_.push_back(&object);
    MarkDestroyed(object);
}

void Scene::Destroy(Component& component) {
    CheckAlive("Destroy");
    if (component.destroyed_) return;
    component.destroyed_ = true;
    doomedComponents_.push_back(&component);
}

void Scene::Unregister(Component& c) {
    for (Pass* p : {&fixedPass_, &updatePass_, &latePass_}) {
        if (c.type_->callbacks.*(p->callback) == nullptr) continue;
        if (auto it = std::find(p->entries.begin(), p->entries.end(), &c); it != p->entries.end()) {
            *it = nullptr;
            p->hasHoles = true;
        }
        p->joining.erase(std::remove(p->joining.begin(), p->joining.end(), &c), p->joining.end());
    }
    auto drop = [&c](std::vector<Component*>& v) { v.erase(std::remove(v.begin(), v.end(), &c), v.end()); };
    drop(pendingStarts_);
    drop(newcomers_);
}

void Scene::DestroyNow(Component& c) {
    GameObject& o = *c.object_;
    if (c.enableNotified_) DisableComponent(c);
    if (c.awoken_) {
        if (auto fn = c.type_->callbacks.onDestroy) Invoke(c, fn, "OnDestroy");
    }
    runtime_->routines().StopAll(c);
    Unregister(c);
    auto& list = o.components_;
    const auto it = std::find_if(list.begin(), list.end(), [&c](const auto& p) { return p.get() == &c; });
    if (it != list.end()) {
        const ComponentCallbacks& cb = c.type_->callbacks;
        o.contactReceivers_.triggerEnter -= cb.onTriggerEnter != nullptr;
        o.contactReceivers_.collisionEnter -= cb.onCollisionEnter != nullptr;
        o.contactReceivers_.collisionStay -= cb.onCollisionStay != nullptr;
        list.erase(it);
    }
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->indexInObject_ = static_cast<int>(i);
}

void Scene::DestroyNow(GameObject& o) {
    // Children first would reverse the documented order; disable runs parent first, like
    // a deactivation, then every component is destroyed.
    std::vector<GameObject*> subtree;
    auto collect = [&subtree](GameObject& g) { subtree.push_back(&g); };
    Walk(o.transform_, collect);
    for (GameObject* g : subtree) {
        for (auto& c : g->components_) {
            if (c->enableNotified_) DisableComponent(*c);
        }
    }
    for (GameObject* g : subtree) {
        for (auto& c : g->components_) {
            if (c->awoken_) {
                if (auto fn = c->type_->callbacks.onDestroy) Invoke(*c, fn, "OnDestroy");
            }
            runtime_->routines().StopAll(*c);
            Unregister(*c);
        }
        g->activeInHierarchy_ = false;
    }
    Transform& t = o.transform_;
    auto& siblings = t.parent_ ? t.parent_->children_ : roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
    for (GameObject* g : subtree) {
        auto it = std::find_if(objects_.begin(), objects_.end(), [g](const auto& p) { return p.get() == g; });
        if (it != objects_.end()) objects_.erase(it);
    }
    ++hierarchyVersion_;
}

void Scene::FlushDestroyed() {
    while (!doomedComponents_.empty() || !doomedObjects_.empty()) {
        std::vector<Component*> comps;
        comps.swap(doomedComponents_);
        for (Component* c : comps) {
            // A component whose object is also doomed goes with the object.
            if (!c->object_->destroyed_) DestroyNow(*c);
        }
        std::vector<GameObject*> objs;
        objs.swap(doomedObjects_);
        for (GameObject* o : objs) DestroyNow(*o);
        // Hand the lists' room back, so the next destroy does not allocate.
        if (doomedComponents_.empty()) (comps.clear(), doomedComponents_.swap(comps));
        if (doomedObjects_.empty()) (objs.clear(), doomedObjects_.swap(objs));
    }
}

void Scene::Unload() {
    if (destroyed_) return;
    std::vector<GameObject*> all;
    auto collect = [&all](GameObject& g) { all.push_back(&g); };
    for (const Transform* r : roots_) Walk(*r, collect);
    for (GameObject* g : all) {
        for (auto& c : g->components_) {
            if (c->enableNotified_) DisableComponent(*c);
        }
    }
    for (GameObject* g : all) {
        for (auto& c : g->components_) {
            if (c->awoken_) {
                if (auto fn = c->type_->callbacks.onDestroy) Invoke(*c, fn, "OnDestroy");
            }
            runtime_->routines().StopAll(*c);
        }
    }
    destroyed_ = true;
    for (Pass* p : {&fixedPass_, &updatePass_, &latePass_}) {
        p->entries.clear();
        p->joining.clear();
    }
    pendingStarts_.clear();
    newcomers_.clear();
    doomedObjects_.clear();
    doomedComponents_.clear();
    roots_.clear();
    objects_.clear();
}

GameObject* Scene::Find(std::string_view name, bool includeInactive) const {
    CheckAlive("Find");
    GameObject* found = nullptr;
    auto visit = [&](GameObject& o) {
        if (found == nullptr && o.name() == name && !o.destroyed_ && (includeInactive || o.activeInHierarchy()))
            found = &o;
    };
    for (const Transform* r : roots_) Walk(*r, visit);
    return found;
}

void Scene::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    CheckAlive("FindGameObjectsWithTag");
    auto visit = [&](GameObject& o) {
        if (o.tag() == tag && !o.destroyed_ && o.activeInHierarchy()) out.push_back(&o);
    };
    for (const Transform* r : roots_) Walk(*r, visit);
}

}  // namespace engine
