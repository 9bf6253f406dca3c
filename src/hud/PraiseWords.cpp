/*
 * Picks a praise word by drawing a random index into the list.
 */
#include "hud/PraiseWords.h"

#include "core/Random.h"

namespace arena {

const char* RandomPraise() {
    return kPraiseWords[static_cast<std::size_t>(
        core::Random::Shared().Range(0, static_cast<int>(kPraiseWords.size())))];
}

}  // namespace arena
