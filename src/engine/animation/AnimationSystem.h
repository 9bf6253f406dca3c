#pragma once

#include <vector>

#include "engine/RuntimeSystem.h"

namespace engine {

class Animator;

/// Advances every enabled animator on an active object once a frame, after the routines
/// resumed and before the late update, by the frame's scaled delta (real delta for animators
/// in unscaled mode).
class AnimationSystem : public RuntimeSystem {
public:
    AnimationSystem() { batch_.reserve(64); }
    void OnAnimate(float dt) override;

private:
    std::vector<Animator*> batch_;  // this frame's animators: events may enable or disable others
};

}  // namespace engine
