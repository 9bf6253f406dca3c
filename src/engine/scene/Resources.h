#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Texture.h"
#include "engine/scene/TextAsset.h"

namespace engine {

/// Files of the assets folder that game code loads by path at run time.
///
/// Paths are relative to the assets folder, use '/', and may not leave it. A missing or
/// unreadable file gives null and one error line; it never throws.
class Resources {
public:
    /// The assets folder: the one set with SetAssetsRoot, else LocateAssets() on first use.
    static const std::filesystem::path& AssetsRoot();
    static void SetAssetsRoot(std::filesystem::path root);

    /// A text resource by path without extension: "TextFiles/names" is TextFiles/names.txt
    /// (or .json, .csv). The text is the file's bytes, unchanged.
    static std::shared_ptr<TextAsset> LoadText(std::string_view path);
    /// An image, "flags/france" or "flags/france.png"; the texture is named "france".
    static std::shared_ptr<Texture> LoadImage(std::string_view path);
    /// The flag images: the names of flags/*.png without extension, sorted ("united_kingdom").
    static std::vector<std::string> FlagNames();
    /// The flag image of that name (flags/<name>.png).
    static std::shared_ptr<Texture> Flag(std::string_view name);

    /// Load<TextAsset>(path) and Load<Texture>(path), for code written against the generic form.
    template <class T> static std::shared_ptr<T> Load(std::string_view path);
};

template <> inline std::shared_ptr<TextAsset> Resources::Load<TextAsset>(std::string_view path) {
    return LoadText(path);
}
template <> inline std::shared_ptr<Texture> Resources::Load<Texture>(std::string_view path) { return LoadImage(path); }

}  // namespace engine
