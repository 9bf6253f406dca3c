/*
 * Writes the stored level plus one once, in Start; level 0 or missing preferences show 1.
 */
#include "hud/LevelCounter.h"

#include "engine/ui/Text.h"
#include "hud/TextNumber.h"
#include "round/Preferences.h"

namespace arena {

void LevelCounter::Start() {
    _text = GetComponent<engine::Text>();
    const Preferences* prefs = Preferences::Instance();
    ShowInteger(_text, (prefs != nullptr ? prefs->Level() : 0) + 1);
}

}  // namespace arena
