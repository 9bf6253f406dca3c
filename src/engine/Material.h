#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "core/Rgba.h"
#include "core/Vec2.h"

namespace engine {

struct Texture;

/// Surface description for a renderer: a shader by name, a colour, and named properties.
///
/// The main colour is the property "_Color": `GetColor("_Color")`, `SetColor("_Color", c)` and
/// `HasColor("_Color")` read and write `color`, so data may name it either way.
struct Material {
    std::string name;
    std::string shader = "Standard";
    core::Rgba color = core::Rgba::White();
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, int, std::less<>> ints;
    std::map<std::string, core::Rgba, std::less<>> colors;
    std::shared_ptr<Texture> mainTexture;
    /// Texture-coordinate offset and tiling of `mainTexture` (uv' = uv * scale + offset).
    core::Vec2 mainTextureOffset{};
    core::Vec2 mainTextureScale{1.0f, 1.0f};
    /// Shader keywords that are switched on ("_ALPHABLEND_ON", ...).
    std::set<std::string, std::less<>> keywords;
    /// Shader tag overrides ("RenderType" -> "Transparent"); an absent tag means the shader's own.
    std::map<std::string, std::string, std::less<>> tags;
    /// Draw order bucket (2000 opaque, 3000 transparent); -1 means the shader's own queue.
    int renderQueue = -1;

    static constexpr std::string_view kMainColor = "_Color";

    bool HasFloat(std::string_view key) const { return floats.find(key) != floats.end(); }
    bool HasInt(std::string_view key) const { return ints.find(key) != ints.end(); }
    bool HasColor(std::string_view key) const { return key == kMainColor || colors.find(key) != colors.end(); }
    /// The value, or `fallback` when the material has no such property.
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    int GetInt(std::string_view key, int fallback = 0) const;
    core::Rgba GetColor(std::string_view key, core::Rgba fallback = core::Rgba::White()) const;
    void SetFloat(std::string_view key, float v) { floats.insert_or_assign(std::string(key), v); }
    void SetInt(std::string_view key, int v) { ints.insert_or_assign(std::string(key), v); }
    void SetColor(std::string_view key, core::Rgba v) {
        if (key == kMainColor) {
            color = v;
        } else {
            colors.insert_or_assign(std::string(key), v);
        }
    }

    void EnableKeyword(std::string_view k) { keywords.emplace(k); }
    void DisableKeyword(std::string_view k) {
        const auto it = keywords.find(k);
        if (it != keywords.end()) keywords.erase(it);
    }
    bool IsKeywordEnabled(std::string_view k) const { return keywords.find(k) != keywords.end(); }

    /// Sets a tag override; an empty value removes it (the shader's own tag applies again).
    void SetOverrideTag(std::string_view tag, std::string_view value);
    /// The override, or `fallback` when there is none.
    std::string_view GetTag(std::string_view tag, std::string_view fallback = {}) const;
};

inline float Material::GetFloat(std::string_view key, float fallback) const {
    const auto it = floats.find(key);
    return it == floats.end() ? fallback : it->second;
}
inline int Material::GetInt(std::string_view key, int fallback) const {
    const auto it = ints.find(key);
    return it == ints.end() ? fallback : it->second;
}
inline core::Rgba Material::GetColor(std::string_view key, core::Rgba fallback) const {
    if (key == kMainColor) return color;
    const auto it = colors.find(key);
    return it == colors.end() ? fallback : it->second;
}
inline void Material::SetOverrideTag(std::string_view tag, std::string_view value) {
    if (value.empty()) {
        const auto it = tags.find(tag);
        if (it != tags.end()) tags.erase(it);
        return;
    }
    tags.insert_or_assign(std::string(tag), std::string(value));
}
inline std::string_view Material::GetTag(std::string_view tag, std::string_view fallback) const {
    const auto it = tags.find(tag);
    return it == tags.end() ? fallback : std::string_view(it->second);
}

}  // namespace engine
