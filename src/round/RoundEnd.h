#pragma once

namespace arena {

/// How a round ended: the director's "roundEnd" report, the end screen's banner and the
/// simulator's endCode all use these numbers.
enum class RoundEnd : int {
    Won = 0,              ///< every bot fell, or the time ran out with the player first
    TimedOut = 1,         ///< the time ran out with the player not first
    PlayerDestroyed = 2,  ///< a bot took the player
};

constexpr int ToCode(RoundEnd end) { return static_cast<int>(end); }

}  // namespace arena
