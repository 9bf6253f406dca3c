/*
 * Builds sprites that span a whole texture; a null texture gives a sprite with zero size and just
 * the given name.
 */
#include "engine/render/Sprite.h"

#include "engine/render/TextureLoader.h"

namespace engine {

std::shared_ptr<Sprite> MakeSprite(std::shared_ptr<Texture> texture, std::string name) {
    auto sprite = std::make_shared<Sprite>();
    if (texture) {
        sprite->name = name.empty() ? texture->name : std::move(name);
        sprite->width = static_cast<float>(texture->width);
        sprite->height = static_cast<float>(texture->height);
    } else {
        sprite->name = std::move(name);
    }
    // Moved last, since the name and size above are read through this pointer.
    sprite->texture = std::move(texture);
    return sprite;
}

std::shared_ptr<Sprite> LoadSprite(const std::string& path) { return MakeSprite(LoadTexture(path)); }

}  // namespace engine
