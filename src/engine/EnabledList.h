#pragma once

#include <cstddef>
#include <vector>

namespace engine {

/// The enabled components of one kind on active objects, for the system that runs or draws
/// them. Joining appends; leaving moves the last entry into the gap, so the order is not kept
/// (a user that needs one sorts by an enable serial). Each member remembers its place in
/// `T::enabledSlot_` (a friend of this list), so both are O(1) and allocate nothing once the
/// list has room.
template <class T> class EnabledList {
public:
    void Add(T& item) {
        if (item.enabledSlot_ >= 0) return;
        item.enabledSlot_ = static_cast<int>(items_.size());
        items_.push_back(&item);
    }

    void Remove(T& item) {
        const int slot = item.enabledSlot_;
        if (slot >= 0 && static_cast<std::size_t>(slot) < items_.size() &&
            items_[static_cast<std::size_t>(slot)] == &item) {
            T* last = items_.back();
            items_[static_cast<std::size_t>(slot)] = last;
            last->enabledSlot_ = slot;
            items_.pop_back();
        }
        item.enabledSlot_ = -1;
    }

    void Reserve(std::size_t count) { items_.reserve(count); }
    static bool Contains(const T& item) { return item.enabledSlot_ >= 0; }
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
};

class Animator;
class Camera;
class Canvas;
class ParticleSystem;
class Renderer;

/// The runtime's lists of enabled components that its systems walk every frame.
struct EnabledComponents {
    EnabledList<Animator> animators;
    EnabledList<ParticleSystem> particleSystems;
    EnabledList<Renderer> renderers;
    EnabledList<Camera> cameras;
    EnabledList<Canvas> canvases;

    /// The current runtime's lists; an empty set when no runtime exists.
    static EnabledComponents& Current();
};

}  // namespace engine
