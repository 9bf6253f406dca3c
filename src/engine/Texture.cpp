/*
 * Keeps colours as four bytes per pixel, row after row, and converts to and from floats in 0..1 on
 * access. Resize and Apply advance version but SetPixel does not, so a run of writes is followed
 * by one Apply.
 */
#include "engine/Texture.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {
namespace {
// Clamps before rounding to nearest: 0.5 becomes 127.5 and then 128, while 1.7 becomes 255.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

void Texture::Resize(int w, int h) {
    if (w < 0 || h < 0) throw std::invalid_argument("Texture::Resize: negative size");
    width = w;
    height = h;
    pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    ++version;
}

core::Rgba Texture::GetPixel(int x, int y) const {
    // Coordinates outside the image read the nearest edge pixel; SetPixel ignores them instead.
    x = std::clamp(x, 0, std::max(0, width - 1));
    y = std::clamp(y, 0, std::max(0, height - 1));
    if (pixels.empty()) return core::Rgba::Clear();
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f, pixels[i + 3] / 255.0f};
}

void Texture::SetPixel(int x, int y, core::Rgba c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    pixels[i] = ToByte(c.r);
    pixels[i + 1] = ToByte(c.g);
    pixels[i + 2] = ToByte(c.b);
    pixels[i + 3] = ToByte(c.a);
}

}  // namespace engine
