/*
 * Turns image files into textures: LoadTexture reads the whole file into memory, and DecodeTexture
 * has stb_image decode it, then copies the rows into a new Texture. Failures of either step
 * surface as AssetLoadError starting with the source's name.
 */
#include "engine/render/TextureLoader.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <stb/stb_image.h>

#include "engine/AssetLoadError.h"

namespace engine {

std::string FileStem(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = file.find_last_of('.');
    // A dot at the very start is kept, so ".png" stays ".png", while "a.b.png" becomes "a.b".
    if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
    return std::string(file);
}

std::shared_ptr<Texture> DecodeTexture(const unsigned char* bytes, std::size_t size, std::string_view source,
                                       std::string name) {
    // stb_image takes the length as an int, so a larger size would not survive the cast.
    if (size == 0 || size > static_cast<std::size_t>(INT32_MAX)) {
        throw AssetLoadError(std::string(source) + ": image: the file is empty or too large");
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 forces RGBA output whatever the file holds; `channels` receives the file's own
    // count and goes unused.
    stbi_uc* decoded = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
    if (decoded == nullptr) {
        const char* reason = stbi_failure_reason();
        throw AssetLoadError(std::string(source) + ": image: does not decode (" + (reason ? reason : "unknown reason") +
                             ")");
    }
    auto texture = std::make_shared<Texture>();
    texture->name = std::move(name);
    texture->width = w;
    texture->height = h;
    texture->pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // stb hands out the top row first; textures keep row 0 at the bottom.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    // With h = 3, row 0 is copied from decoded row 2 and row 2 from decoded row 0.
    for (int y = 0; y < h; ++y) {
        std::memcpy(texture->pixels.data() + static_cast<std::size_t>(y) * row,
                    decoded + static_cast<std::size_t>(h - 1 - y) * row, row);
    }
    stbi_image_free(decoded);
    texture->Apply();
    return texture;
}

std::shared_ptr<Texture> LoadTexture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AssetLoadError(path + ": image: no such file or it cannot be read");
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodeTexture(bytes.data(), bytes.size(), path, FileStem(path));
}

}  // namespace engine
