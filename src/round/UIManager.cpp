/*
 * Applies the stored visibility flag to a list of objects, once at Start and again on each change
 * event, until OnDestroy drops the subscription.
 */
#include "round/UIManager.h"

#include "engine/GameObject.h"
#include "engine/GameplayEvents.h"
#include "engine/Instance.h"
#include "round/Preferences.h"

namespace arena {

UIManager* UIManager::Instance() { return engine::Instance<UIManager>::Get(); }

void UIManager::Awake() {
    _subscription = Preferences::OnUIVisibilityChange.Subscribe([this] { OnUIToggle(); }, this);
}

void UIManager::Start() { OnUIToggle(); }

void UIManager::OnDestroy() { Preferences::OnUIVisibilityChange.Unsubscribe(_subscription); }

void UIManager::OnUIToggle() {
    const Preferences* prefs = Preferences::Instance();
    // Without a Preferences instance the UI defaults to visible. Empty list entries are skipped
    // below.
    const bool visible = prefs == nullptr || prefs->UIVisible();
    for (engine::GameObject* o : _ToggleableUI) {
        if (o != nullptr) o->SetActive(visible);
    }
    engine::GameplayEvents::Report("uiVisibility", {{"visible", visible}});
}

}  // namespace arena
