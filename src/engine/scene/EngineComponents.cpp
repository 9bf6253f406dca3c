#include "engine/scene/EngineComponents.h"

#include "engine/scene/ComponentRegistry.h"

namespace engine {

void RegisterEngineComponents() {
    // One line per engine component class, as each subsystem adds them:
    //     ComponentRegistry::Register<Rigidbody>();
    // The runtime core itself has no component classes (Transform is part of every object).
}

}  // namespace engine
