#include "hud/LevelCounter.h"

#include <charconv>

#include "engine/ui/Text.h"
#include "round/Preferences.h"

namespace arena {
namespace {

void ShowInt(engine::Text* text, int value) {
    if (text == nullptr) return;
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    text->SetText(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

}  // namespace

void LevelCounter::Start() {
    _text = GetComponent<engine::Text>();
    const Preferences* prefs = Preferences::Instance();
    ShowInt(_text, (prefs != nullptr ? prefs->Level() : 0) + 1);
}

}  // namespace arena
