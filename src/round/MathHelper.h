#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/Random.h"
#include "core/Vec3.h"

namespace arena {

/// Small numeric, text and list helpers with a random source of their own (seeded from the
/// clock on first use; gameplay draws use the runtime's shared generator instead).
class MathHelper {
public:
    /// Linear, unclamped map of `value` from [sourceRangeStart, sourceRangeEnd] onto the target range.
    static float Remap(float value, float sourceRangeStart, float sourceRangeEnd, float targetRangeStart,
                       float targetRangeEnd) {
        return targetRangeStart +
               (value - sourceRangeStart) / (sourceRangeEnd - sourceRangeStart) * (targetRangeEnd - targetRangeStart);
    }
    /// A moved `distance` toward B; A itself when B is (almost) at A.
    static core::Vec3 LerpByDistance(core::Vec3 a, core::Vec3 b, float distance);
    /// The larger minus the smaller.
    static float Difference(float num1, float num2) { return num1 > num2 ? num1 - num2 : num2 - num1; }
    /// Whole numbers as integers ("3"); others with exactly `digits` decimals, halves away from zero.
    static std::string ToRoundedString(float value, int digits);

    /// Fisher-Yates from the end.
    template <class T> static void Shuffle(std::vector<T>& list) {
        std::size_t n = list.size();
        while (n > 1) {
            const std::size_t k = static_cast<std::size_t>(Draw(static_cast<int>(n)));
            --n;
            std::swap(list[k], list[n]);
        }
    }
    /// A uniformly drawn element; an empty list is the caller's error (std::out_of_range).
    template <class T> static const T& GetRandomElement(const std::vector<T>& list) {
        int ignored = 0;
        return GetRandomElement(list, ignored);
    }
    template <class T> static const T& GetRandomElement(const std::vector<T>& list, int& itemIndex) {
        if (list.empty()) throw std::out_of_range("GetRandomElement: the list is empty");
        itemIndex = Draw(static_cast<int>(list.size()));
        return list[static_cast<std::size_t>(itemIndex)];
    }
    /// A uniformly drawn element other than the one at `exceptedElementIndex` (an index outside
    /// the list excludes nothing).
    template <class T> static const T& GetRandomElementWithException(const std::vector<T>& list,
                                                                     int exceptedElementIndex, int& itemIndex) {
        std::vector<int> indexes;
        for (int i = 0; i < static_cast<int>(list.size()); ++i) {
            if (i != exceptedElementIndex) indexes.push_back(i);
        }
        itemIndex = GetRandomElement(indexes);
        return list[static_cast<std::size_t>(itemIndex)];
    }

    /// The helpers' own generator (tests may seed it).
    static core::Random& rng();

private:
    /// Integer in [0, n); 0 when n is 0.
    static int Draw(int n) { return n <= 0 ? 0 : rng().Range(0, n); }
};

}  // namespace arena
