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
    owners_.clear();
    for (const AutoHidingObject* occluder : m_ahoList) owners_.push_back(&occluder->gameObject());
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
    if (m_ahoList.empty()) return;
    const engine::Transform& t = transform();
    // Cast even when nothing is drawn: a query brings the physics scene's bounds up to date,
    // which shapes how the next steps go, so skipping it would change the round. Fading
    // changes only how occluders look, so then no hit is read and the ray takes no layer:
    // the query happens, the tests against shapes mostly do not. Only the occluders' hits are
    // read, so only their shapes are tested.
    const bool drawn = engine::Screen::drawn();
    engine::Physics::RaycastAllOn(owners_, t.position(), t.forward(), hits_, m_distance,
                                  drawn ? engine::Physics::DefaultRaycastLayers : 0);
    if (!drawn) return;
    for (AutoHidingObject* occluder : m_ahoList) {
        if (!OnRay(*occluder)) {
            occluder->Show();
        } else if (!occluder->IsHidden()) {
            occluder->Hide();
        }
    }
}

}  // namespace arena
