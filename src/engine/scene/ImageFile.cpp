/*
 * Turns encoded image bytes into a four-channel texture with its rows in bottom-up order. Loading
 * from disk reads the whole file into memory and hands it to the in-memory decoder, so both paths
 * share one conversion. Failure gives null and a reason in the caller's string, which success
 * leaves untouched.
 */
#include "engine/scene/ImageFile.h"

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

// The implementation is compiled once, in engine/render/StbImage.cpp.
#include <stb/stb_image.h>

namespace engine {

std::shared_ptr<Texture> DecodeImage(const unsigned char* bytes, std::size_t size, std::string name, std::string& error) {
    // stb takes the length as an int, so a larger size would be narrowed to a wrong value by the
    // cast below.
    if (size > static_cast<std::size_t>(INT_MAX)) {
        error = "image too large";
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    // Flipping on load would set stb's global state; the rows are flipped below instead.
    unsigned char* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
    if (pixels == nullptr) {
        error = stbi_failure_reason();
        return nullptr;
    }
    auto texture = std::make_shared<Texture>();
    texture->name = std::move(name);
    texture->Resize(w, h);
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    // With h = 3, texture rows 0, 1, 2 come from decoded rows 2, 1, 0.
    for (int y = 0; y < h; ++y) {
        std::memcpy(texture->pixels.data() + static_cast<std::size_t>(y) * row,
                    pixels + static_cast<std::size_t>(h - 1 - y) * row, row);
    }
    stbi_image_free(pixels);
    texture->Apply();
    return texture;
}

std::shared_ptr<Texture> LoadImageFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return nullptr;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodeImage(bytes.data(), bytes.size(), file.stem().string(), error);
}

}  // namespace engine
