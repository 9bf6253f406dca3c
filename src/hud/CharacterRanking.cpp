/*
 * Ranks a list of character pointers by RealPoints by reordering the caller's own vector. A list
 * of zero or one matches no branch and stays as it is.
 */
#include "hud/CharacterRanking.h"

#include <utility>

#include "characters/CharacterController.h"

namespace arena {
namespace {

// Swaps the pair when the later one has the larger total.
void OrderPair(std::vector<CharacterController*>& list, std::size_t i, std::size_t j) {
    if (list[j]->RealPoints() > list[i]->RealPoints()) std::swap(list[i], list[j]);
}

}  // namespace

void SortByTotalPoints(std::vector<CharacterController*>& list) {
    const std::size_t n = list.size();
    if (n == 2) {
        OrderPair(list, 0, 1);
    } else if (n == 3) {
        OrderPair(list, 0, 1);
        // These two swaps leave the largest total in place 0. Totals 5, 5, 9 become 9, 5, 5 with
        // the two fives exchanged.
        OrderPair(list, 0, 2);
        OrderPair(list, 1, 2);
    } else if (n >= 4) {
        for (std::size_t i = 1; i < n; ++i) {
            CharacterController* c = list[i];
            const int total = c->RealPoints();
            std::size_t j = i;
            // The strict comparison stops at an equal total, which keeps ties in order.
            while (j > 0 && list[j - 1]->RealPoints() < total) {
                list[j] = list[j - 1];
                --j;
            }
            list[j] = c;
        }
    }
}

}  // namespace arena
