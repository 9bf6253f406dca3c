#pragma once

#include <cstdint>

namespace core {

/// A small, fast, seedable generator (PCG32) that gives the same sequence on every machine.
///
/// `Random::Shared()` is the runtime's shared generator: it survives scene loads and is seeded
/// once for a reproducible run. Components that need their own sequence make an instance.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }

    void Seed(std::uint64_t seed);

    /// Integer in [minInclusive, maxExclusive); equal bounds give the bound. Reversed bounds
    /// give a value in (maxExclusive, minInclusive].
    int Range(int minInclusive, int maxExclusive);
    /// Float in [min, max], both ends included.
    float Range(float min, float max);
    /// Float in [0, 1], both ends included.
    float Value();
    /// Raw 32 random bits.
    std::uint32_t NextU32();

    static Random& Shared();

private:
    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 0;
};

}  // namespace core
