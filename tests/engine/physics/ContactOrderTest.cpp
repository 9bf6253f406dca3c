// The contact tracker's order of a step's touching points: by pair, deepest first.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/ContactOrder.h"

namespace {

using engine::physics_detail::OrderByPairThenDepth;
using engine::physics_detail::PointKey;
using engine::physics_detail::PointRun;

// The sort of them all, with the tracker's comparison.
std::vector<PointKey> SortedAll(std::vector<PointKey> keys) {
    std::sort(keys.begin(), keys.end(), [](const PointKey& x, const PointKey& y) {
        if (x.key != y.key) return x.key < y.key;
        if (x.distance != y.distance) return x.distance < y.distance;
        return x.index < y.index;
    });
    return keys;
}

bool SameBits(const std::vector<PointKey>& a, const std::vector<PointKey>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(PointKey)) == 0;
}

struct Step {
    std::vector<PointKey> keys;
    std::vector<PointRun> runs;
};

// Manifolds of up to four points in the order Bullet lists them, each point of one of the
// manifold's pairs, and runs as the tracker makes them.
Step MakeStep(std::mt19937& random, int manifolds, int pairsPerManifold, int keySpread, bool withZerosAndNaN) {
    Step s;
    std::uniform_int_distribution<int> points(1, 4), pair(0, pairsPerManifold - 1), key(0, keySpread);
    std::uniform_int_distribution<int> depthPick(0, 5);
    std::uniform_real_distribution<float> depth(-0.05f, 0.002f);
    for (int m = 0; m < manifolds; ++m) {
        std::vector<std::uint64_t> pairs;
        for (int p = 0; p < pairsPerManifold; ++p) {
            pairs.push_back((static_cast<std::uint64_t>(key(random)) << 32) | static_cast<std::uint64_t>(key(random)));
        }
        const int count = points(random);
        for (int j = 0; j < count; ++j) {
            const std::uint64_t k = pairs[static_cast<std::size_t>(pair(random))];
            float d = depth(random);
            if (depthPick(random) == 0) d = -0.01f;  // ties
            if (withZerosAndNaN) {
                const int pick = depthPick(random);
                if (pick == 1) d = 0.0f;
                if (pick == 2) d = -0.0f;
                if (pick == 3 && m % 7 == 0) d = std::numeric_limits<float>::quiet_NaN();
            }
            if (s.runs.empty() || s.runs.back().manifold != m || s.runs.back().key != k) {
                s.runs.push_back({k, m, static_cast<int>(s.keys.size()), 0});
            }
            ++s.runs.back().count;
            s.keys.push_back({k, d, static_cast<int>(s.keys.size())});
        }
    }
    return s;
}

// Pairs in one manifold each (the common step), pairs split over manifolds or alternating
// within one, depth ties, zeros of both signs, and NaN depths.
TEST(ContactOrder, RunsSortedByPairThenDepthGiveTheOrderOfSortingEveryPoint) {
    struct Case {
        const char* name;
        int manifolds, pairsPerManifold, keySpread;
        bool zerosAndNaN;
    };
    const Case cases[] = {
        {"one pair a manifold, keys apart", 80, 1, 1000000, false},
        {"one pair a manifold, keys that repeat", 80, 1, 6, false},
        {"pairs alternating within manifolds", 40, 2, 1000000, false},
        {"zeros and NaNs", 80, 1, 1000000, true},
        {"empty", 0, 1, 10, false},
    };
    std::mt19937 random(7);
    std::vector<PointKey> scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int trial = 0; trial < 200; ++trial) {
            Step s = MakeStep(random, c.manifolds, c.pairsPerManifold, c.keySpread, c.zerosAndNaN);
            const std::vector<PointKey> expected = SortedAll(s.keys);
            OrderByPairThenDepth(s.keys, s.runs, scratch);
            ASSERT_TRUE(SameBits(s.keys, expected)) << "trial " << trial;
        }
    }
}

}  // namespace
