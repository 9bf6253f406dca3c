#pragma once
// Private to engine/physics (no Bullet types here, so tests can reach it).

#include <cstdint>
#include <vector>

namespace engine::physics_detail {

/// A touching point as the contact tracker orders it: its collider pair's key, its depth and
/// its place in the manifolds' order (unique within a step, so the order is total).
struct PointKey {
    std::uint64_t key;
    float distance;
    int index;
};

/// Consecutive points of one manifold and one collider pair, in a step's list of points.
struct PointRun {
    std::uint64_t key;
    int manifold;
    int begin;  // first point in the list
    int count;
};

/// Orders `keys` by pair key, then depth (deepest first), then index: the order of a sort of
/// them all. `runs` must cover `keys` in order, each run of one key; a pair's points nearly
/// always come from one manifold, so the runs are sorted by key and each run by depth (a
/// manifold holds up to four points). A pair found in two runs, or a depth that is not a
/// number, takes the sort of them all. `runs` is left sorted by key; `scratch` is room the
/// caller keeps from step to step.
void OrderByPairThenDepth(std::vector<PointKey>& keys, std::vector<PointRun>& runs, std::vector<PointKey>& scratch);

}  // namespace engine::physics_detail
