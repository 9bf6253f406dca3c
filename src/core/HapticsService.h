#pragma once

namespace core {

/// The device's vibration motor.
class HapticsService {
public:
    virtual ~HapticsService() = default;
    /// One short vibration; does nothing where the device has none.
    virtual void Vibrate() = 0;
};

}  // namespace core
