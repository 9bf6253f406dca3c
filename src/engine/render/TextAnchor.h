#pragma once

namespace engine {

/// Where text sits within its box (UI text) or relative to its origin (3D text).
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// (x, y) fractions of a box for an anchor: 0 left / bottom, 1 right / top.
inline void AnchorFractions(TextAnchor anchor, float& x, float& y) {
    const int i = static_cast<int>(anchor);
    x = static_cast<float>(i % 3) * 0.5f;
    y = 1.0f - static_cast<float>(i / 3) * 0.5f;
}

}  // namespace engine
