#include "engine/scene/Resources.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "core/FileText.h"
#include "core/Log.h"
#include "engine/AssetLoadError.h"
#include "engine/render/TextureLoader.h"
#include "engine/scene/AssetsFolder.h"

namespace engine {
namespace {

std::optional<std::filesystem::path> gRoot;

// The file for `path` under the assets folder, trying `extensions` when it has none.
std::optional<std::filesystem::path> Find(std::string_view path, std::initializer_list<const char*> extensions) {
    std::filesystem::path p{std::string(path)};
    // Folding inner steps first turns "a/../../x" into "../x", so looking at the first element is
    // enough to spot a path that climbs out. An absolute path is refused because joining it to the
    // root would replace the root.
    p = p.lexically_normal();
    if (path.empty() || p.is_absolute() || p.empty() || *p.begin() == "..") {
        core::Log::Error("Resources: '" + std::string(path) + "' is not a path inside the assets folder");
        return std::nullopt;
    }
    const std::filesystem::path base = Resources::AssetsRoot() / p;
    std::error_code ec;
    if (base.has_extension() && std::filesystem::is_regular_file(base, ec)) return base;
    // Extensions are appended in list order, never swapped: "TextFiles/names" tries names.txt
    // before names.json, and a missing "a.png" is tried as "a.png.png".
    for (const char* ext : extensions) {
        std::filesystem::path candidate = base;
        candidate += ext;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    core::Log::Error("Resources: no resource '" + std::string(path) + "' in " + Resources::AssetsRoot().string());
    return std::nullopt;
}

}  // namespace

const std::filesystem::path& Resources::AssetsRoot() {
    if (!gRoot) gRoot = LocateAssets();
    return *gRoot;
}

void Resources::SetAssetsRoot(std::filesystem::path root) { gRoot = std::move(root); }

std::shared_ptr<TextAsset> Resources::LoadText(std::string_view path) {
    const auto file = Find(path, {".txt", ".json", ".csv"});
    if (!file) return nullptr;
    std::error_code error;
    std::optional<std::string> read = core::ReadFileText(*file, error);
    if (!read) {
        core::Log::Error("Resources: '" + file->string() + "' cannot be read");
        return nullptr;
    }
    auto text = std::make_shared<TextAsset>();
    text->name = file->stem().string();
    text->text = std::move(*read);
    return text;
}

std::shared_ptr<Texture> Resources::LoadImage(std::string_view path) {
    const auto file = Find(path, {".png"});
    if (!file) return nullptr;
    try {
        return LoadTexture(file->string());
    } catch (const AssetLoadError& e) {
        core::Log::Error(std::string("Resources: not a readable PNG image: ") + e.what());
        return nullptr;
    }
}

std::vector<std::string> Resources::FlagNames() {
    std::vector<std::string> names;
    std::error_code ec;
    // Passing the error code makes a folder that cannot be opened an empty range instead of an
    // exception, so the result is then an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(AssetsRoot() / "flags", ec)) {
        if (entry.is_regular_file(ec) && entry.path().extension() == ".png")
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::shared_ptr<Texture> Resources::Flag(std::string_view name) {
    return LoadImage("flags/" + std::string(name) + ".png");
}

}  // namespace engine
