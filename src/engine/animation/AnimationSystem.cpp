#include "engine/animation/AnimationSystem.h"

#include "engine/Time.h"
#include "engine/animation/Animator.h"

namespace engine {

void AnimationSystem::OnAnimate(float dt) {
    const auto& all = Animator::all();
    batch_.assign(all.begin(), all.end());
    for (Animator* a : batch_) {
        // An event earlier in this pass may have disabled it (and reset it): skip it then.
        if (!a->registered() || !a->isActiveAndEnabled()) continue;
        a->Advance(a->updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : dt);
    }
}

}  // namespace engine
