#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace arena {

/// The game's rules by tag code, in one place: what each code a character meets needs and is
/// worth. The character core plays by them and the autopilot plans by them, so a change here
/// changes both alike.
///
/// Grass and pedestrians are met by trigger (tags "0" and "2", worth codes 0's and 2's
/// points); characters, walls, the floor, pedestrian fragments and the props by collision.
struct CodeRules {
    static constexpr std::string_view _0Tag = "0";  ///< a grass tuft (trigger volume)
    static constexpr std::string_view _2Tag = "2";  ///< a pedestrian (trigger volume)
    static constexpr int _enemyTag = 100;           ///< another character
    static constexpr int _enemyValue = 200;         ///< points for destroying a character
    static constexpr int _wallTag = 101;
    static constexpr int _floorTag = 102;
    static constexpr int _humanPartsTag = 104;  ///< pedestrian fragments

    /// `_NLevel` and `_NValue` of code N: the level a prop of that code needs and the points
    /// it gives.
    struct Code {
        int level;
        int value;
    };
    static constexpr std::array<Code, 11> kCodes{{
        {0, 1},    // 0: grass
        {0, 5},    // 1
        {0, 50},   // 2: pedestrians
        {1, 20},   // 3
        {1, 50},   // 4
        {2, 30},   // 5
        {2, 10},   // 6
        {3, 50},   // 7
        {3, 30},   // 8
        {4, 100},  // 9
        {5, 200},  // 10
    }};

    static constexpr bool IsPropCode(int code) { return code >= 0 && code < static_cast<int>(kCodes.size()); }
    static constexpr int GrassValue() { return kCodes[0].value; }
    static constexpr int PedestrianValue() { return kCodes[2].value; }

    /// A tag read as a decimal integer ("101" is 101); anything else is no code at all.
    static std::optional<int> TagCode(std::string_view tag);
};

}  // namespace arena
