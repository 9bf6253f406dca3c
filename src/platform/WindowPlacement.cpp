/*
 * Stores a window's rectangle as four integers and gives it back only as far as it is still
 * usable: no result for a bad size, the size alone when the position is missing or off the
 * displays.
 */
#include "platform/WindowPlacement.h"

#include <algorithm>

#include "core/KeyValueStore.h"

namespace platform {
namespace {

constexpr int kMinSize = 160;
constexpr int kMaxSize = 8192;

// Length shared by two ranges: 0..100 and 60..200 share 40; ranges that are apart give 0, not a
// negative length.
int Overlap(int a0, int a1, int b0, int b1) { return std::max(0, std::min(a1, b1) - std::max(a0, b0)); }

}  // namespace

void WindowPlacement::Save(core::KeyValueStore& store, const WindowRect& rect) {
    store.SetInt(kX, rect.x);
    store.SetInt(kY, rect.y);
    store.SetInt(kWidth, rect.width);
    store.SetInt(kHeight, rect.height);
}

std::optional<WindowPlacement::Restored> WindowPlacement::Load(const core::KeyValueStore& store,
                                                               std::span<const WindowRect> displays) {
    if (!store.HasKey(kWidth) || !store.HasKey(kHeight)) return std::nullopt;
    const int w = store.GetInt(kWidth, 0);
    const int h = store.GetInt(kHeight, 0);
    if (w < kMinSize || w > kMaxSize || h < kMinSize || h > kMaxSize) return std::nullopt;
    Restored r{w, h, std::nullopt};
    if (!store.HasKey(kX) || !store.HasKey(kY)) return r;
    const WindowRect at{store.GetInt(kX, 0), store.GetInt(kY, 0), w, h};
    for (const WindowRect& d : displays) {
        const int ox = Overlap(at.x, at.x + w, d.x, d.x + d.width);
        const int oy = Overlap(at.y, at.y + h, d.y, d.y + d.height);
        // Both axes must pass on the same display. A window smaller than kVisible on an axis must
        // be fully covered there.
        if (ox >= std::min(kVisible, w) && oy >= std::min(kVisible, h)) {
            r.position = at;
            break;
        }
    }
    return r;
}

}  // namespace platform
