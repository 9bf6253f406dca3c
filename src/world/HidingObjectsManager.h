#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/physics/Physics.h"

namespace arena {

class AutoHidingObject;

/// Casts a ray from its object along its forward axis each frame and fades the registered
/// occluders that the ray passes through (the camera that looks at the player carries it).
/// Occluders are registered only by FindAutoHidingObjects, which the scene calls (at round
/// start); until then nothing fades.
class HidingObjectsManager : public engine::Component {
public:
    float m_distance = 15.0f;  ///< world units

    /// Registers every AutoHidingObject on an active object of the scene (replacing the list).
    void FindAutoHidingObjects();
    void Update();

    const std::vector<AutoHidingObject*>& registered() const { return m_ahoList; }

    template <class V> static void Fields(V& v) { v("m_distance", &HidingObjectsManager::m_distance); }
    template <class V> static void Operations(V& v) {
        v("FindAutoHidingObjects", &HidingObjectsManager::FindAutoHidingObjects);
    }

private:
    bool OnRay(const AutoHidingObject& occluder) const;

    std::vector<AutoHidingObject*> m_ahoList;
    std::vector<const engine::GameObject*> owners_;  // the occluders' objects, compared only
    std::vector<engine::RaycastHit> hits_;  // kept, so the per-frame cast allocates nothing
};

}  // namespace arena
