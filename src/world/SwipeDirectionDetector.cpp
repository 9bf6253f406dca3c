/*
 * Classifies a finished touch or mouse drag as one of four directions and logs it. Update records
 * the start of the drag in fingerUp and its end in fingerDown, and checkSwipe compares the two on
 * release. The mouse is read only in frames without touches.
 */
#include "world/SwipeDirectionDetector.h"

#include <cmath>

#include "core/Log.h"
#include "engine/input/Input.h"

namespace arena {

void SwipeDirectionDetector::Update() {
    using engine::Input;
    if (Input::touchCount() > 0) {
        for (const engine::Touch& touch : Input::touches()) {
            if (touch.phase == engine::TouchPhase::Began) {
                fingerUp = touch.position;
                fingerDown = touch.position;
            }
            if (touch.phase == engine::TouchPhase::Ended) {
                fingerDown = touch.position;
                checkSwipe();
            }
        }
    } else if (Input::GetMouseButtonDown(0)) {
        fingerUp = Input::mousePosition();
        fingerDown = Input::mousePosition();
    } else if (Input::GetMouseButtonUp(0)) {
        fingerDown = Input::mousePosition();
        checkSwipe();
    }
}

float SwipeDirectionDetector::verticalMove() const { return std::fabs(fingerDown.y - fingerUp.y); }
float SwipeDirectionDetector::horizontalValMove() const { return std::fabs(fingerDown.x - fingerUp.x); }

// The longer axis wins and must exceed the threshold; equal moves on both axes give no swipe. With
// a threshold of 20, a move of 50 right and 30 up is a right swipe.
void SwipeDirectionDetector::checkSwipe() {
    if (verticalMove() > SWIPE_THRESHOLD && verticalMove() > horizontalValMove()) {
        if (fingerDown.y - fingerUp.y > 0) {
            OnSwipeUp();
        } else if (fingerDown.y - fingerUp.y < 0) {
            OnSwipeDown();
        }
        // Moves the start to the end, so the same drag cannot be counted twice.
        fingerUp = fingerDown;
    } else if (horizontalValMove() > SWIPE_THRESHOLD && horizontalValMove() > verticalMove()) {
        if (fingerDown.x - fingerUp.x > 0) {
            OnSwipeRight();
        } else if (fingerDown.x - fingerUp.x < 0) {
            OnSwipeLeft();
        }
        fingerUp = fingerDown;
    }
}

void SwipeDirectionDetector::OnSwipeUp() { core::Log::Info("Swipe up"); }
void SwipeDirectionDetector::OnSwipeDown() { core::Log::Info("Swipe down"); }
void SwipeDirectionDetector::OnSwipeLeft() { core::Log::Info("Swipe left"); }
void SwipeDirectionDetector::OnSwipeRight() { core::Log::Info("Swipe right"); }

}  // namespace arena
