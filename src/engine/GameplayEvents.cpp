/*
 * Keeps a list of distinct listeners and passes each event to them in turn.
 */
#include "engine/GameplayEvents.h"

#include <algorithm>

namespace engine {

void GameplayEvents::AddListener(Listener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end()) listeners_.push_back(&listener);
}

void GameplayEvents::RemoveListener(Listener& listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

void GameplayEvents::Dispatch(std::string_view kind, std::span<const GameplayField> fields) {
    // Adding or removing a listener during this loop could invalidate its iterators.
    for (Listener* l : listeners_) l->OnGameplayEvent(kind, fields);
}

}  // namespace engine
