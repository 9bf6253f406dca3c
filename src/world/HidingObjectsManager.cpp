#include "world/HidingObjectsManager.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Screen.h"
#include "world/AutoHidingObject.h"

namespace arena {

void HidingObjectsManager::FindAutoHidingObjects() {
    m_ahoList.clear();
    gameObject().scene().FindObjectsOfType(m_ahoList);
    hits_.reserve(64);
}

bool HidingObjectsManager::OnRay(const AutoHidingObject& occluder) const {
    const engine::GameObject& own = occluder.gameObject();
    for (const engine::RaycastHit& hit : hits_) {
        if (hit.collider != nullptr && &hit.collider->gameObject() == &own) return true;
        if (hit.rigidbody != nullptr && &hit.rigidbody->gameObject() == &own) return true;
    }
    return false;
}

void HidingObjectsManager::Update() {
    // Fading changes only how occluders look: nothing to do when nothing is drawn.
    if (m_ahoList.empty() || !engine::Screen::drawn()) return;
    const engine::Transform& t = transform();
    engine::Physics::RaycastAll(t.position(), t.forward(), hits_, m_distance, engine::Physics::DefaultRaycastLayers);
    for (AutoHidingObject* occluder : m_ahoList) {
        if (!OnRay(*occluder)) {
            occluder->Show();
        } else if (!occluder->IsHidden()) {
            occluder->Hide();
        }
    }
}

}  // namespace arena
