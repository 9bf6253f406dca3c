#pragma once

#include "core/Event.h"
#include "engine/Component.h"
#include "engine/scene/ValidationContext.h"

namespace arena {

/// The scene's listener for a cleaned surface: the first time CleanableObject reports it,
/// it shows `_ShowWhenClean` (a sign, sparkles) and hides `_HideWhenClean` (the hint).
class CleaningFeedback : public engine::Component {
public:
    engine::GameObject* _ShowWhenClean = nullptr;
    engine::GameObject* _HideWhenClean = nullptr;

    void Awake();
    void OnDestroy();
    bool shown() const { return shown_; }

    void Validate(engine::ValidationContext& check) const;
    template <class V> static void Fields(V& v) {
        v("_ShowWhenClean", &CleaningFeedback::_ShowWhenClean);
        v("_HideWhenClean", &CleaningFeedback::_HideWhenClean);
    }

private:
    void OnCleaned();

    core::EventSubscription subscription_ = 0;
    bool shown_ = false;
};

}  // namespace arena
