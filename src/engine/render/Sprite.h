#pragma once

#include <memory>
#include <string>

#include "core/Vec2.h"
#include "engine/Texture.h"

namespace engine {

/// A rectangle of a texture drawn as a flat image (flags, icons, UI images).
struct Sprite {
    std::string name;  ///< the image's name; game code reads country names from it
    std::shared_ptr<Texture> texture;
    /// The region of `texture` in pixels, origin bottom-left.
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    core::Vec2 pivot{0.5f, 0.5f};  ///< fraction of the region that sits at the object's position
    float pixelsPerUnit = 100.0f;  ///< texture pixels per world unit, for sprite renderers
};

/// A sprite covering the whole texture, named `name` (the texture's name when empty).
std::shared_ptr<Sprite> MakeSprite(std::shared_ptr<Texture> texture, std::string name = {});

/// A whole-image sprite read from an image file and named after it. Throws AssetLoadError
/// ("path: image: ...") when the image is missing or does not decode.
std::shared_ptr<Sprite> LoadSprite(const std::string& path);

}  // namespace engine
