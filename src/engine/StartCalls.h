#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/PersistentCall.h"

namespace engine {

/// Calls the operations a scene bound to it once, before its object's first frame (a scene's
/// own set-up step, such as registering objects that a component only finds when told to).
class StartCalls : public Component {
public:
    std::vector<PersistentCall> onStart;

    void Start() { InvokeAll(onStart); }

    template <class V> static void Fields(V& v) { v("onStart", &StartCalls::onStart); }
};

}  // namespace engine
