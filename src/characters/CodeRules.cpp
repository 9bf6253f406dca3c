/*
 * Turns a tag's text into the number that the contact rules compare.
 */
#include "characters/CodeRules.h"

#include <charconv>
#include <system_error>

namespace arena {

std::optional<int> CodeRules::TagCode(std::string_view tag) {
    int value = 0;
    const char* first = tag.data();
    const char* last = first + tag.size();
    const auto [end, err] = std::from_chars(first, last, value);
    // Parsing "101a" stops at the a, so end differs from last and the tag is refused.
    if (err != std::errc{} || end != last || tag.empty()) return std::nullopt;
    return value;
}

}  // namespace arena
