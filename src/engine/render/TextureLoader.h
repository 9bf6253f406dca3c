#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Texture.h"

namespace engine {

/// The one texture loader: scene assets, Resources and tests all read images through it.
///
/// Reads an image file (PNG, also JPEG and the other formats stb_image knows) into an RGBA8
/// texture with row 0 at the bottom. The texture is named after the file without folder and
/// extension ("flags/united_kingdom.png" -> "united_kingdom").
/// Throws AssetLoadError ("path: what is wrong") when the file is missing or does not decode.
std::shared_ptr<Texture> LoadTexture(const std::string& path);

/// The same for bytes already in memory; `source` names them in error messages.
std::shared_ptr<Texture> DecodeTexture(const unsigned char* bytes, std::size_t size, std::string_view source,
                                       std::string name);

/// "dir/file.ext" -> "file".
std::string FileStem(std::string_view path);

}  // namespace engine
