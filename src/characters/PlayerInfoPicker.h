#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/scene/ValidationContext.h"

namespace engine {
struct Sprite;
}

namespace arena {

/// A random player name, country name and flag image.
struct RandomPlayerInfo {
    std::string playerName;
    std::string countryName;
    std::shared_ptr<engine::Sprite> countrySprite;
};

/// The scene's picker of random names (resource "TextFiles/names", one a line) and flags
/// (images named after their countries).
class PlayerInfoPicker : public engine::Component {
public:
    static PlayerInfoPicker* Instance() { return _instance; }

    std::vector<std::shared_ptr<engine::Sprite>> countries;

    void Awake();
    void OnDestroy();
    RandomPlayerInfo GetRandomPlayerInfo();

    /// First character upper-cased; empty stays empty.
    static std::string ToUpperFirstLetter(const std::string& s);
    static const std::vector<std::string>& names() { return m_namesList; }

    /// Scene layout rules, checked by `arena check`.
    void Validate(engine::ValidationContext& check) const;
    template <class V> static void Fields(V& v) { v("countries", &PlayerInfoPicker::countries); }

private:
    void ReadTextFile();

    static inline PlayerInfoPicker* _instance = nullptr;
    static inline std::vector<std::string> m_namesList;
    std::string m_namesText;
};

}  // namespace arena
