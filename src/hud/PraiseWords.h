#pragma once

#include <array>

namespace arena {

/// The words of praise shown by the praise text and the info banner, in this order.
inline constexpr std::array<const char*, 14> kPraiseWords{
    "Wow!",   "Cool!",      "Nice!",    "Awesome!", "Perfect!",  "Excellent!",   "Very Well!",
    "Great!", "Wonderful!", "Amazing!", "Super!",   "Glorious!", "Outstanding!", "Marvelous!"};

/// One of the words, drawn from the shared generator.
const char* RandomPraise();

}  // namespace arena
