#pragma once

#include <string>
#include <vector>

namespace engine {

class Component;

/// A call a scene file wires up: an operation of a component, by name (a button's "on click",
/// a toggle's "on value changed", an animation event).
struct PersistentCall {
    Component* target = nullptr;
    std::string operation;
    int intArgument = 0;  ///< what an operation taking an int receives

    /// Calls the operation through the runtime's exception guard: a bool operation receives
    /// `value`, an int one `intArgument`. A missing target or an unknown operation is logged
    /// as an error naming both, never a crash.
    void Invoke(bool value = false) const;
};

/// Calls every entry in order.
void InvokeAll(const std::vector<PersistentCall>& calls, bool value = false);

}  // namespace engine
