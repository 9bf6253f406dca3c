/*
 * Holds the random source, the point stepping and the number formatting behind the inline helpers
 * in the header.
 */
#include "round/MathHelper.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

namespace arena {

core::Random& MathHelper::rng() {
    static core::Random generator(
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    return generator;
}

core::Vec3 MathHelper::LerpByDistance(core::Vec3 a, core::Vec3 b, float distance) {
    const core::Vec3 d = b - a;
    const float len = d.Length();
    // Points closer than this get a zero direction, which avoids dividing by a length of zero.
    const core::Vec3 direction = len > 0.00001f ? d / len : core::Vec3{};
    return a + direction * distance;
}

std::string MathHelper::ToRoundedString(float value, int digits) {
    const float floor = std::floor(value);
    const float diff = std::fabs(value - floor);
    const float scale = std::max(std::fabs(value), std::fabs(floor));
    // The first test scales with the value; zero has scale 0 and passes only through the second.
    if (diff < scale * 1e-6f || diff < std::numeric_limits<float>::denorm_min() * 8.0f) {
        return std::to_string(static_cast<long long>(floor));
    }
    if (digits < 0) digits = 0;
    // Round half away from zero on the exact value of the float (printf would round half to even).
    const long double factor = std::pow(10.0L, digits);
    // With 2 digits, 0.125 becomes 12.5, rounds to 13 and prints as "0.13".
    const long double scaled = std::round(static_cast<long double>(value) * factor);
    const long double rounded = scaled / factor;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*Lf", digits, rounded);
    std::string text = buffer;
    // Drops the sign of a negative zero: -0.04 with 1 digit gives "0.0", not "-0.0".
    if (text.size() > 1 && text[0] == '-' && std::stold(text) == 0.0L) text.erase(0, 1);
    return text;
}

}  // namespace arena
