/*
 * Formats an int in a stack buffer and hands the text a view of just the digits written.
 */
#include "hud/TextNumber.h"

#include <charconv>
#include <string_view>

#include "engine/ui/Text.h"

namespace arena {

void ShowInteger(engine::Text* text, int value) {
    if (text == nullptr) return;
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    text->SetText(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

}  // namespace arena
