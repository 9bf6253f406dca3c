/*
 * Finds the copy's counterpart of a pointer by binary search over two pair lists, which works only
 * once Seal has sorted what Add appended.
 */
#include "engine/scene/ReferenceMap.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace engine {
namespace {

template <class K, class V> V* Lookup(const std::vector<std::pair<const K*, V*>>& sorted, const K* key) {
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), key, [](const auto& entry, const K* k) {
        // std::less gives a total order even for pointers to unrelated objects, which a bare <
        // does not promise; Seal must sort by this same order.
        return std::less<const K*>{}(entry.first, k);
    });
    // An absent key lands on a neighbouring entry or the end, hence both checks.
    return it != sorted.end() && it->first == key ? it->second : nullptr;
}

}  // namespace

void ReferenceMap::Reserve(std::size_t objects, std::size_t components) {
    objects_.reserve(objects);
    components_.reserve(components);
}

void ReferenceMap::Seal() {
    auto byKey = [](const auto& a, const auto& b) { return std::less<>{}(a.first, b.first); };
    std::sort(objects_.begin(), objects_.end(), byKey);
    std::sort(components_.begin(), components_.end(), byKey);
}

GameObject* ReferenceMap::Map(GameObject* object) const {
    if (object == nullptr) return nullptr;
    GameObject* copy = Lookup(objects_, static_cast<const GameObject*>(object));
    return copy != nullptr ? copy : object;
}

Transform* ReferenceMap::Map(Transform* transform) const {
    if (transform == nullptr) return nullptr;
    // Transforms have no entries of their own, so the owner is mapped and asked for its transform.
    return &Map(&transform->gameObject())->transform();
}

Component* ReferenceMap::MapComponent(Component* component) const {
    if (component == nullptr) return nullptr;
    Component* copy = Lookup(components_, static_cast<const Component*>(component));
    return copy != nullptr ? copy : component;
}

}  // namespace engine
