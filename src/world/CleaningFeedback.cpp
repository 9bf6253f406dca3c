#include "world/CleaningFeedback.h"

#include "engine/GameObject.h"
#include "world/CleanableObject.h"

namespace arena {

void CleaningFeedback::Awake() {
    subscription_ = CleanableObject::OnCleaningCompleted.Subscribe([this] { OnCleaned(); }, this);
}

void CleaningFeedback::OnDestroy() { CleanableObject::OnCleaningCompleted.Unsubscribe(subscription_); }

void CleaningFeedback::OnCleaned() {
    // The surface reports every frame the finger stays on it once clean: react once.
    if (shown_) return;
    shown_ = true;
    if (_ShowWhenClean != nullptr) _ShowWhenClean->SetActive(true);
    if (_HideWhenClean != nullptr) _HideWhenClean->SetActive(false);
}

void CleaningFeedback::Validate(engine::ValidationContext& check) const {
    if (_ShowWhenClean == nullptr)
        check.FieldProblem("_ShowWhenClean", "needs the object to show once the surface is clean");
}

}  // namespace arena
