/*
 * Switches each object of a list on or off, skipping null entries.
 */
#include "hud/ShowTogether.h"

#include "engine/GameObject.h"

namespace arena {

void ShowTogether::SetShown(bool shown) {
    for (engine::GameObject* o : _Objects) {
        if (o != nullptr) o->SetActive(shown);
    }
}

}  // namespace arena
