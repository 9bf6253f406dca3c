#include "engine/physics/ContactOrder.h"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {
namespace {

bool Deeper(const PointKey& x, const PointKey& y) {
    if (x.distance != y.distance) return x.distance < y.distance;
    return x.index < y.index;
}

}  // namespace

void OrderByPairThenDepth(std::vector<PointKey>& keys, std::vector<PointRun>& runs, std::vector<PointKey>& scratch) {
    std::sort(runs.begin(), runs.end(), [](const PointRun& x, const PointRun& y) { return x.key < y.key; });
    const bool pairsInOneRun =
        std::adjacent_find(runs.begin(), runs.end(), [](const PointRun& x, const PointRun& y) {
            return x.key == y.key;
        }) == runs.end();
    const bool depthsAreNumbers =
        std::none_of(keys.begin(), keys.end(), [](const PointKey& k) { return std::isnan(k.distance); });
    if (!pairsInOneRun || !depthsAreNumbers) {
        std::sort(keys.begin(), keys.end(), [](const PointKey& x, const PointKey& y) {
            if (x.key != y.key) return x.key < y.key;
            return Deeper(x, y);
        });
        return;
    }
    scratch.clear();
    for (const PointRun& r : runs) {
        const std::size_t first = scratch.size();
        for (int i = 0; i < r.count; ++i) {
            const PointKey k = keys[static_cast<std::size_t>(r.begin + i)];
            std::size_t at = scratch.size();
            scratch.push_back(k);
            for (; at > first && Deeper(k, scratch[at - 1]); --at) scratch[at] = scratch[at - 1];
            scratch[at] = k;
        }
    }
    keys.swap(scratch);
}

}  // namespace engine::physics_detail
