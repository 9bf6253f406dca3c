#pragma once

namespace core {

/// The device's vibration motor.
class HapticsService {
public:
    virtual ~HapticsService() = default;
    /// One short vibration; does nothing where the device has none.
    virtual void Vibrate() = 0;
};

/// Counts vibrations instead of making them: tests, and headless runs (where it is "nothing").
class CountingHaptics final : public HapticsService {
public:
    void Vibrate() override { ++count; }
    int count = 0;
};

}  // namespace core
