#include "engine/scene/AssetTypes.h"

#include <unordered_map>

namespace engine {

namespace detail {
// BuiltinAssets.cpp: adds the Mesh, Material, Texture and TextAsset loaders through `insert`.
void RegisterBuiltinAssetTypes(void (*insert)(std::type_index, std::string, AssetTypes::Loader));
}  // namespace detail

namespace {

std::unordered_map<std::type_index, AssetTypes::Entry>& Storage() {
    static std::unordered_map<std::type_index, AssetTypes::Entry> loaders;
    return loaders;
}

void Insert(std::type_index type, std::string name, AssetTypes::Loader loader) {
    Storage().insert_or_assign(type, AssetTypes::Entry{std::move(name), std::move(loader)});
}

// The built-ins go in before anything else, so a subsystem's own loader replaces them.
void EnsureBuiltins() {
    static const bool done = (detail::RegisterBuiltinAssetTypes(&Insert), true);
    (void)done;
}

}  // namespace

void AssetTypes::RegisterErased(std::type_index type, std::string name, Loader loader) {
    EnsureBuiltins();
    Insert(type, std::move(name), std::move(loader));
}

const AssetTypes::Entry* AssetTypes::Find(std::type_index type) {
    EnsureBuiltins();
    const auto& loaders = Storage();
    const auto it = loaders.find(type);
    return it == loaders.end() ? nullptr : &it->second;
}

}  // namespace engine
