#pragma once

#include <cstdint>

#include "engine/Runtime.h"

namespace engine {

/// The one component of class T in the current scene, found on first use and cached until
/// the scene is replaced (so the next scene never sees the old scene's component).
template <class T> class Instance {
public:
    /// Null when the current scene has no active T (looked up again on the next call).
    static T* Get() {
        Runtime& rt = Runtime::Current();
        if (cached_ != nullptr && generation_ == rt.sceneGeneration() && !cached_->destroyed()) return cached_;
        cached_ = rt.hasScene() ? rt.scene().template FindObjectOfType<T>() : nullptr;
        generation_ = rt.sceneGeneration();
        return cached_;
    }

private:
    static inline T* cached_ = nullptr;
    static inline std::uint64_t generation_ = 0;
};

}  // namespace engine
