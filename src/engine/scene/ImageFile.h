#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Texture.h"

namespace engine {

/// Reads a PNG (or any image stb_image decodes) into an RGBA8 texture named after the file
/// (without extension), flipped so that row 0 is the bottom row as Texture wants. On failure
/// returns null and sets `error` to the reason. This file holds the one stb_image
/// implementation of the program: other code that decodes images calls these.
std::shared_ptr<Texture> LoadImageFile(const std::filesystem::path& file, std::string& error);
/// The same from bytes in memory; `name` becomes the texture's name.
std::shared_ptr<Texture> DecodeImage(const unsigned char* bytes, std::size_t size, std::string name, std::string& error);

}  // namespace engine
