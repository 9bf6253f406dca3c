#pragma once

// The command line's value checks, shared by every option of `arena` and its sub-commands.
// Each says in one line what the value must be, before the option's variable is converted,
// so an out-of-range number is refused by its range and never reaches CLI11's "Could not
// convert". A new option takes one of these (or a check of the same shape):
//
//     sim->add_option("--rounds", options.rounds, "rounds to play")->check(arena::WholeNumber(1, kIntMax));

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace arena {

inline constexpr long long kIntMax = std::numeric_limits<int>::max();

/// A whole number from `min` to `max` (decimal digits, an optional leading minus).
inline CLI::Validator WholeNumber(long long min, long long max) {
    return CLI::Validator(
        [min, max](std::string& value) -> std::string {
            long long v = 0;
            const auto [end, err] = std::from_chars(value.data(), value.data() + value.size(), v);
            if (value.empty() || err != std::errc{} || end != value.data() + value.size() || v < min || v > max) {
                return "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", not '" +
                       value + "'";
            }
            return {};
        },
        "INT " + std::to_string(min) + ".." + std::to_string(max));
}

/// A finite number above 0.
inline CLI::Validator PositiveNumber() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            char* end = nullptr;
            const double v = std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0' || !std::isfinite(v) || v <= 0.0) {
                return "must be a positive number, not '" + value + "'";
            }
            return {};
        },
        "NUMBER>0");
}

/// A seed: a whole number from 0 to 2^64 - 1 (no sign: -1 would wrap around).
inline CLI::Validator Seed() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            std::uint64_t v = 0;
            const bool digits = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
            const auto [end, err] = std::from_chars(value.data(), value.data() + value.size(), v);
            if (!digits || err != std::errc{} || end != value.data() + value.size()) {
                return "must be a whole number from 0 to 18446744073709551615, not '" + value + "'";
            }
            return {};
        },
        "UINT64");
}

}  // namespace arena
