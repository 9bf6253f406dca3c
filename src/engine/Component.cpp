/*
 * Forwards a component's requests to its owning object, that object's scene and the runtime's
 * routine scheduler. The component must already be attached, since these calls reach everything
 * through object_.
 */
#include "engine/Component.h"

#include <string>

#include "core/Log.h"
#include "core/Notice.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"

namespace engine {

Transform& Component::transform() const { return object_->transform(); }

bool Component::isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before the scene is told, so callbacks see the new state.
    enabled_ = enabled;
    // In these states only the flag changes and no callback is triggered.
    if (destroyed_ || !awoken_ || !object_->activeInHierarchy()) return;
    if (enabled) {
        // enableNotified_ keeps the callbacks paired, so neither is requested twice in a row.
        if (!enableNotified_) object_->scene().EnableComponent(*this);
    } else if (enableNotified_) {
        object_->scene().DisableComponent(*this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return object_->scene().runtime().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { object_->scene().runtime().routines().Stop(*this, handle); }

void Component::StopAllRoutines() { object_->scene().runtime().routines().StopAll(*this); }

// Builds a line such as "path (Type) Update: message" and posts it before disabling, which may
// itself run OnDisable.
void ReportCallbackFailure(Component& component, std::string_view callback, std::string_view message) {
    std::string line = component.gameObject().Path();
    line += " (";
    line += component.type().name;
    line += ") ";
    line += callback;
    line += ": ";
    line += message;
    core::Notice::Post(line);  // heard even with the log switched off: the component is off now
    component.SetEnabled(false);
}

}  // namespace engine
