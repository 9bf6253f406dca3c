/*
 * Runs calls wired by name, looking the operation up in the target's component type on each call.
 * Exceptions from an operation are caught here, so they do not themselves end InvokeAll's loop.
 */
#include "engine/PersistentCall.h"

#include "core/Log.h"
#include "engine/Component.h"

namespace engine {

void PersistentCall::Invoke(bool value) const {
    if (target == nullptr) {
        core::Log::Error("Call to '" + operation + "' has no target");
        return;
    }
    const ComponentOperation* op = target->type().FindOperation(operation);
    if (op == nullptr) {
        core::Log::Error(target->gameObject().Path() + " (" + target->type().name + ") has no operation '" + operation +
                         "'");
        return;
    }
    try {
        // An int operation ignores value; a bool one turns the 1 or 0 back with != 0.
        op->invoke(*target, op->takesInt ? intArgument : (value ? 1 : 0));
    } catch (const std::exception& e) {
        ReportCallbackFailure(*target, operation, e.what());
    } catch (...) {
        ReportCallbackFailure(*target, operation, "unknown exception");
    }
}

void InvokeAll(const std::vector<PersistentCall>& calls, bool value) {
    for (const PersistentCall& c : calls) c.Invoke(value);
}

}  // namespace engine
