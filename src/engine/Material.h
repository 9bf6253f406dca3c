#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/Rgba.h"

namespace engine {

struct Texture;

/// Surface description for a renderer: a shader by name, a colour, and named properties.
struct Material {
    std::string name;
    std::string shader = "Standard";
    core::Rgba color = core::Rgba::White();
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, int, std::less<>> ints;
    std::map<std::string, core::Rgba, std::less<>> colors;
    std::shared_ptr<Texture> mainTexture;

    bool HasFloat(std::string_view key) const { return floats.find(key) != floats.end(); }
    bool HasInt(std::string_view key) const { return ints.find(key) != ints.end(); }
    bool HasColor(std::string_view key) const { return colors.find(key) != colors.end(); }
    /// The value, or `fallback` when the material has no such property.
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    int GetInt(std::string_view key, int fallback = 0) const;
    core::Rgba GetColor(std::string_view key, core::Rgba fallback = core::Rgba::White()) const;
    void SetFloat(std::string_view key, float v) { floats.insert_or_assign(std::string(key), v); }
    void SetInt(std::string_view key, int v) { ints.insert_or_assign(std::string(key), v); }
    void SetColor(std::string_view key, core::Rgba v) { colors.insert_or_assign(std::string(key), v); }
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
    const auto it = colors.find(key);
    return it == colors.end() ? fallback : it->second;
}

}  // namespace engine
