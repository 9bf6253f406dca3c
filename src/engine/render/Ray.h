#pragma once

#include "core/Vec3.h"

namespace engine {

/// A half-line in world space; `direction` is a unit vector.
struct Ray {
    core::Vec3 origin{};
    core::Vec3 direction{0.0f, 0.0f, 1.0f};

    core::Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
