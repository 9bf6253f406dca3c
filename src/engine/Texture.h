#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Rgba.h"

namespace engine {

/// An RGBA8 image, row 0 at the bottom. Writable at run time; `version` changes on every
/// write so a renderer knows to upload it again.
struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  ///< width * height * 4 bytes
    std::uint64_t version = 0;

    /// Resizes to `w` x `h`, clearing to transparent black.
    void Resize(int w, int h);
    core::Rgba GetPixel(int x, int y) const;
    void SetPixel(int x, int y, core::Rgba c);
    /// Marks the pixels as changed (the runtime's "apply").
    void Apply() { ++version; }
};

}  // namespace engine
