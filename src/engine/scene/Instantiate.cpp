#include "engine/scene/Instantiate.h"

#include <optional>
#include <unordered_set>

#include "core/Log.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ReferenceMap.h"

namespace engine {
namespace {

struct Pose {
    core::Vec3 position;
    core::Quat rotation;
};

// Copies `from` and its subtree under `parent` (null: a root of `scene`); records originals
// and copies for the remap and the field copy.
GameObject& CopyTree(Scene& scene, const GameObject& from, GameObject* parent, ReferenceMap& map,
                     std::vector<std::pair<const Component*, Component*>>& copied) {
    GameObject& to = scene.CreateObject(from.name(), parent);
    map.Add(from, to);
    to.SetTag(from.tag());
    to.SetLayer(from.layer());
    const Transform& ft = from.transform();
    Transform& tt = to.transform();
    tt.SetLocalPosition(ft.localPosition());
    tt.SetLocalRotation(ft.localRotation());
    tt.SetLocalScale(ft.localScale());
    if (!from.activeSelf()) to.SetActive(false);
    for (const auto& c : from.components()) {
        if (c->destroyed()) continue;
        const ComponentClass* cls = ComponentRegistry::Find(c->type());
        if (cls == nullptr) {
            // Once per class: a copy made every frame must not flood the log.
            static std::unordered_set<const ComponentType*> reported;
            if (reported.insert(&c->type()).second) {
                core::Log::Error("Instantiate: " + c->type().name + " on '" + from.Path() +
                                 "' is not registered with ComponentRegistry, so copies leave it out");
            }
            continue;
        }
        Component& made = to.AddComponent(cls->create(), c->type());
        if (!c->enabled()) made.SetEnabled(false);
        map.Add(*c, made);
        copied.emplace_back(c.get(), &made);
    }
    for (const Transform* child : ft.children()) CopyTree(scene, child->gameObject(), &to, map, copied);
    return to;
}

std::size_t CountObjects(const GameObject& o) {
    std::size_t n = 1;
    for (const Transform* child : o.transform().children()) n += CountObjects(child->gameObject());
    return n;
}

GameObject& Copy(const GameObject& original, Transform* parent, std::optional<Pose> worldPose, bool keepWorld) {
    Scene& scene = parent != nullptr ? parent->gameObject().scene() : Runtime::Current().scene();
    const Pose originalWorld{original.transform().position(), original.transform().rotation()};

    ReferenceMap map;
    std::vector<std::pair<const Component*, Component*>> copied;
    const std::size_t objects = CountObjects(original);
    map.Reserve(objects, objects * 2);
    copied.reserve(objects * 2);

    Scene::BuildBatch batch(scene);
    GameObject& root = CopyTree(scene, original, parent ? &parent->gameObject() : nullptr, map, copied);
    map.Seal();
    for (const auto& [from, to] : copied) {
        const ComponentClass* cls = ComponentRegistry::Find(from->type());
        if (cls->copyFields != nullptr) cls->copyFields(*from, *to, map);
    }
    // Placement: an explicit pose is the world pose; without one a root keeps the original's
    // world pose and a child its local pose (unless asked to keep the world pose).
    Transform& t = root.transform();
    if (worldPose) {
        t.SetPositionAndRotation(worldPose->position, worldPose->rotation);
    } else if (parent == nullptr || keepWorld) {
        t.SetPositionAndRotation(originalWorld.position, originalWorld.rotation);
    }
    // Closing the batch on the way out runs Awake and OnEnable of the copy, fully wired.
    return root;
}

}  // namespace

GameObject& Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    return Copy(original, parent, std::nullopt, worldPositionStays);
}

GameObject& Instantiate(const GameObject& original, core::Vec3 position, core::Quat rotation, Transform* parent) {
    return Copy(original, parent, Pose{position, rotation}, false);
}

namespace detail {

Component& Counterpart(const GameObject& from, const GameObject& copy, const Component& original) {
    // Same attach order on both sides, apart from unregistered classes that were left out.
    std::size_t index = 0;
    for (const auto& c : from.components()) {
        if (c.get() == &original) break;
        if (!c->destroyed() && ComponentRegistry::Find(c->type()) != nullptr) ++index;
    }
    return *copy.components().at(index);
}

}  // namespace detail
}  // namespace engine
