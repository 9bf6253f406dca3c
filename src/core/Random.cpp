/*
 * Advances a 64-bit linear congruential state and scrambles each old state into 32 output bits,
 * from which the integer and float draws are made. Both go through NextU32, so a draw shifts what
 * later calls on the same instance return.
 */
#include "core/Random.h"

namespace core {

void Random::Seed(std::uint64_t seed) {
    state_ = 0;
    // An odd increment gives the state its full period of 2^64.
    increment_ = (seed << 1u) | 1u;
    NextU32();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    NextU32();
}

std::uint32_t Random::NextU32() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + increment_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask turns a left shift of 32 into 0 when rot is 0; shifting by the full width would be
    // undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int minInclusive, int maxExclusive) {
    // Returns without using up a draw, and keeps span above zero for the division.
    if (minInclusive == maxExclusive) return minInclusive;
    const bool reversed = maxExclusive < minInclusive;
    const std::uint64_t span = reversed
                                   ? static_cast<std::uint64_t>(static_cast<std::int64_t>(minInclusive) - maxExclusive)
                                   : static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps every value equally likely.
    const std::uint64_t limit = (0x100000000ULL / span) * span;
    std::uint64_t r;
    // For span 10, limit is 4294967290, so the six highest draws are thrown away.
    do {
        r = NextU32();
    } while (r >= limit);
    const auto offset = static_cast<std::int64_t>(r % span);
    // Range(5, 2) has span 3 and offsets 0 to 2, giving 5, 4 or 3.
    return reversed ? static_cast<int>(minInclusive - offset) : static_cast<int>(minInclusive + offset);
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps, so that both 0 and 1 can come out.
    return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) {
    const float t = Value();
    if (t >= 1.0f) return max;
    return min + (max - min) * t;
}

Random& Random::Shared() {
    static Random shared(1);
    return shared;
}

}  // namespace core
