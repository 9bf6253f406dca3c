/*
 * Holds the single static snapshot that InputSystem fills and game code reads.
 */
#include "engine/input/Input.h"

#include <stdexcept>
#include <string>

namespace engine {

Input::State Input::state_{};

const Touch& Input::GetTouch(int index) {
    // Slots from touchCount on may hold stale touches.
    if (index < 0 || index >= state_.touchCount) {
        throw std::out_of_range("Input::GetTouch(" + std::to_string(index) + "): " + std::to_string(state_.touchCount) +
                                " touches this frame");
    }
    return state_.touches[static_cast<std::size_t>(index)];
}

}  // namespace engine
