/*
 * Checks the static helpers for remapping and distances, for number texts, and for shuffling and
 * random picks. The random helpers share one generator, MathHelper::rng(), so the tests that
 * depend on particular draws seed it first, and the others check only what holds for whatever is
 * drawn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "core/Random.h"
#include "round/MathHelper.h"

using arena::MathHelper;

namespace {

TEST(MathHelper, RemapIsLinearAndUnclamped) {
    // 7500 is halfway through 0 to 15000 and gives half of -300; 30000 is twice the range and
    // gives -600 instead of stopping at -300.
    EXPECT_FLOAT_EQ(MathHelper::Remap(7500, 0, 15000, 0, -300), -150.0f);
    EXPECT_FLOAT_EQ(MathHelper::Remap(30000, 0, 15000, 0, -300), -600.0f);
    // A source range of no width divides by zero. The result is not finite and nothing is thrown,
    // so a caller has to rule this out itself.
    EXPECT_FALSE(std::isfinite(MathHelper::Remap(1, 2, 2, 0, 1)));
    EXPECT_FLOAT_EQ(MathHelper::Difference(3, 8), 5.0f);
    EXPECT_FLOAT_EQ(MathHelper::Difference(8, 3), 5.0f);
    const core::Vec3 a{1, 2, 3};
    // Two equal points have no direction between them; the start comes back instead of a NaN.
    EXPECT_EQ(MathHelper::LerpByDistance(a, a, 5.0f), a);
    // The last argument is a length, not a fraction: 2 units along a way of 10.
    EXPECT_NEAR(MathHelper::LerpByDistance({0, 0, 0}, {10, 0, 0}, 2.0f).x, 2.0f, 1e-6f);
}

struct RoundedCase {
    float value;
    int digits;
    const char* text;
};

class RoundedString : public ::testing::TestWithParam<RoundedCase> {};

// Only an exactly whole value drops its decimals: 3 gives "3", but 2.9999 rounds to "3.00". Ties
// go away from zero, so 0.125 gives "0.13" and 0.5 gives "1", where rounding ties to even would
// give "0.12" and "0".
TEST_P(RoundedString, WholeNumbersPlainOthersWithFixedDecimals) {
    EXPECT_EQ(MathHelper::ToRoundedString(GetParam().value, GetParam().digits), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, RoundedString,
                         ::testing::Values(RoundedCase{3.0f, 2, "3"}, RoundedCase{2.5f, 2, "2.50"},
                                           RoundedCase{2.9999f, 2, "3.00"}, RoundedCase{0.125f, 2, "0.13"},
                                           RoundedCase{-1.5f, 1, "-1.5"}, RoundedCase{-4.0f, 3, "-4"},
                                           RoundedCase{0.5f, 0, "1"}));

// A seeded shuffle makes exactly the swaps of Fisher-Yates from the end with the helpers' own
// draws; lists of 0 or 1 elements draw nothing.
TEST(MathHelper, ShuffleIsFisherYatesFromTheEndOnTheHelpersDraws) {
    MathHelper::rng().Seed(42);
    std::vector<int> list{1, 2, 3, 4, 5, 6, 7, 8};
    MathHelper::Shuffle(list);

    core::Random same(42);
    std::vector<int> expected{1, 2, 3, 4, 5, 6, 7, 8};
    for (std::size_t n = expected.size(); n > 1;) {
        // The draw comes before n is lowered, and its upper end is exclusive: with 8 elements k is
        // 0 to 7 and the swap is with index 7. An element may be swapped with itself.
        const std::size_t k = static_cast<std::size_t>(same.Range(0, static_cast<int>(n)));
        --n;
        std::swap(expected[k], expected[n]);
    }
    EXPECT_EQ(list, expected);
    // Rules out a shuffle that leaves the list as it was.
    EXPECT_NE(list, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    std::vector<int> empty, one{7};
    // Draws from a copy of the generator, which shows the next number without using it up.
    const std::uint32_t next = core::Random(MathHelper::rng()).NextU32();
    MathHelper::Shuffle(empty);
    MathHelper::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});
    EXPECT_EQ(MathHelper::rng().NextU32(), next);  // nothing was drawn
}

// Every order of three comes out, about equally often: a shuffle that skips an element or
// draws from the wrong range leaves some out or favours others.
TEST(MathHelper, ShuffleReachesEveryOrderAboutEquallyOften) {
    MathHelper::rng().Seed(7);
    std::map<std::vector<int>, int> seen;
    constexpr int kRuns = 6000;
    for (int i = 0; i < kRuns; ++i) {
        std::vector<int> list{1, 2, 3};
        MathHelper::Shuffle(list);
        ++seen[list];
    }
    ASSERT_EQ(seen.size(), 6u);
    // Each of the 6 orders is expected 1000 times. The standard deviation is about 29, so 150 is a
    // wide margin, and the fixed seed makes the counts repeatable.
    for (const auto& [order, count] : seen) EXPECT_NEAR(count, kRuns / 6, 150) << order[0] << order[1] << order[2];
}

TEST(MathHelper, RandomElements) {
    const std::vector<char> pair{'a', 'b'};
    // With index 0 excluded only 'b' is left. Twenty rounds make it very unlikely that a pick
    // ignoring the exception passes by luck.
    for (int i = 0; i < 20; ++i) {
        int index = -1;
        EXPECT_EQ(MathHelper::GetRandomElementWithException(pair, 0, index), 'b');
        EXPECT_EQ(index, 1);
    }
    EXPECT_THROW(MathHelper::GetRandomElement(std::vector<int>{}), std::out_of_range);
}

}  // namespace
