#pragma once

#include "core/Vec2.h"
#include "engine/Component.h"

namespace arena {

/// Classifies each finished press (a touch, or the mouse where there are no touches) as a
/// swipe up, down, left or right, reported by a log line, or as no swipe: the movement along
/// the dominant axis must exceed SWIPE_THRESHOLD pixels.
class SwipeDirectionDetector : public engine::Component {
public:
    float SWIPE_THRESHOLD = 10.0f;  ///< screen pixels
    core::Vec2 fingerDown{};        ///< where the current press ended (at its start, the same as fingerUp)
    core::Vec2 fingerUp{};          ///< where the current press began

    void Update();

    template <class V> static void Fields(V& v) { v("SWIPE_THRESHOLD", &SwipeDirectionDetector::SWIPE_THRESHOLD); }

private:
    void checkSwipe();
    float verticalMove() const;
    float horizontalValMove() const;
    void OnSwipeUp();
    void OnSwipeDown();
    void OnSwipeLeft();
    void OnSwipeRight();
};

}  // namespace arena
