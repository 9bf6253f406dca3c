/*
 * Checks the bounds and the seeding of core::Random on fixed seeds, so the statistical limits give
 * the same result on every run.
 */
#include <gtest/gtest.h>

#include <array>

#include "core/Random.h"

namespace {

TEST(Random, IntegerRangeExcludesMaximumAndCoversTheRest) {
    core::Random r(7);
    std::array<int, 4> seen{};
    for (int i = 0; i < 4000; ++i) {
        const int v = r.Range(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 4);
        ++seen[static_cast<std::size_t>(v)];
    }
    // An even spread gives 1000 hits for each value; 800 leaves room for chance.
    for (int count : seen) EXPECT_GT(count, 800);
    EXPECT_EQ(r.Range(5, 5), 5);
    for (int i = 0; i < 100; ++i) {
        const int v = r.Range(5, 2);  // reversed: (2, 5]
        EXPECT_GT(v, 2);
        EXPECT_LE(v, 5);
    }
}

TEST(Random, FloatRangeIncludesBothEnds) {
    core::Random r(3);
    float lo = 1.0f, hi = 0.0f;
    // With this many draws about 20 are expected within 1e-5 of each end.
    for (int i = 0; i < 2000000; ++i) {
        const float v = r.Range(0.0f, 1.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 1e-5f);
    EXPECT_GT(hi, 1.0f - 1e-5f);
    EXPECT_FLOAT_EQ(r.Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, SameSeedSameSequenceAndGeneratorsAreIndependent) {
    core::Random a(42), b(42), other(43);
    core::Random::Shared().Seed(42);
    for (int i = 0; i < 100; ++i) {
        const int va = a.Range(0, 1000);
        EXPECT_EQ(va, b.Range(0, 1000));
        EXPECT_EQ(va, core::Random::Shared().Range(0, 1000));
    }
    int same = 0;
    core::Random c(42);
    for (int i = 0; i < 100; ++i) same += c.Range(0, 1000) == other.Range(0, 1000);
    // Two unrelated sequences agree about once in 1000 draws, so 100 draws should hardly ever
    // match.
    EXPECT_LT(same, 5);
}

}  // namespace
