#pragma once

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/scene/ValidationContext.h"

namespace arena {

/// Turns the scene's sky slowly ("_Rotation" = game time x `_rotateSpeed`, degrees) and can
/// switch to the next sky of `_skyboxes`. A scene without a sky of its own starts with the
/// first of them.
class SkyController : public engine::Component {
public:
    bool _rotateSky = true;
    float _rotateSpeed = 0.4f;  ///< degrees per second of game time
    std::vector<std::shared_ptr<engine::Material>> _skyboxes;

    void Awake();
    void Update();
    void NextSkybox();
    int currentSkyboxIndex() const { return _currSkyboxIdx; }

    void Validate(engine::ValidationContext& check) const;
    template <class V> static void Fields(V& v) {
        v("_rotateSky", &SkyController::_rotateSky);
        v("_rotateSpeed", &SkyController::_rotateSpeed);
        v("_skyboxes", &SkyController::_skyboxes);
    }
    template <class V> static void Operations(V& v) { v("NextSkybox", &SkyController::NextSkybox); }

private:
    int _currSkyboxIdx = 0;
};

}  // namespace arena
