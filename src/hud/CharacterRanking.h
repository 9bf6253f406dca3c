#pragma once

#include <vector>

namespace arena {

class CharacterController;

/// Sorts characters in place by total points, largest first, the way both boards rank them:
/// two or three characters by a fixed sequence of compare-and-swaps (equal totals may change
/// places among three), four or more by an insertion sort that keeps equal totals in their
/// previous order. Allocates nothing.
void SortByTotalPoints(std::vector<CharacterController*>& list);

}  // namespace arena
