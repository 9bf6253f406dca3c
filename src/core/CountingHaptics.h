#pragma once

#include "core/HapticsService.h"

namespace core {

/// Counts vibrations instead of making them: tests, and headless runs (where it is "nothing").
class CountingHaptics final : public HapticsService {
public:
    void Vibrate() override { ++count; }
    int count = 0;
};

}  // namespace core
