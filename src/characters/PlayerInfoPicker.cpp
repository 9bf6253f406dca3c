/*
 * Loads a text of names at wake-up, splits it into lines and hands out random pairs of a flag and
 * a name, each drawn independently. The instance pointer and the list of names are static: the
 * list outlives the component and is rebuilt by the next Awake. Awake throws when the names or the
 * flags are missing.
 */
#include "characters/PlayerInfoPicker.h"

#include <cctype>

#include "core/ConfigError.h"
#include "core/Random.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Resources.h"
#include "engine/scene/TextAsset.h"

namespace arena {

void PlayerInfoPicker::Awake() {
    _instance = this;
    const std::shared_ptr<engine::TextAsset> names = engine::Resources::LoadText("TextFiles/names");
    if (names == nullptr) throw core::ConfigError("The names resource TextFiles/names is missing");
    if (countries.empty()) throw core::ConfigError("The player info picker has no flag images");
    m_namesText = names->text;
    ReadTextFile();
    // The result is dropped, but the call still draws from the shared random generator, so
    // removing it would shift later picks.
    GetRandomPlayerInfo();
}

void PlayerInfoPicker::OnDestroy() {
    // A picker that woke later has taken the pointer over and must stay registered.
    if (_instance == this) _instance = nullptr;
}

void PlayerInfoPicker::ReadTextFile() {
    m_namesList.clear();
    std::size_t start = 0;
    // What follows the last newline is an entry too: "A\nB" gives two names, and an empty text
    // gives one empty name.
    while (true) {
        const std::size_t end = m_namesText.find('\n', start);
        m_namesList.push_back(m_namesText.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

std::string PlayerInfoPicker::ToUpperFirstLetter(const std::string& s) {
    if (s.empty()) return {};
    std::string out = s;
    // The cast keeps bytes above 127 from reaching toupper as negative values, which is undefined
    // behaviour.
    out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

RandomPlayerInfo PlayerInfoPicker::GetRandomPlayerInfo() {
    RandomPlayerInfo info;
    if (!countries.empty()) {
        // The index is valid only if Range leaves out its upper bound: three images need 0 to 2.
        const int i = core::Random::Shared().Range(0, static_cast<int>(countries.size()));
        info.countrySprite = countries[static_cast<std::size_t>(i)];
        std::string letters;
        if (info.countrySprite != nullptr) {
            // Only ASCII letters of the image name are kept, so "south_korea2" becomes
            // "southkorea" and then "Southkorea".
            for (char ch : info.countrySprite->name) {
                if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) letters += ch;
            }
        }
        info.countryName = ToUpperFirstLetter(letters);
    }
    if (!m_namesList.empty()) {
        const int j = core::Random::Shared().Range(0, static_cast<int>(m_namesList.size()));
        info.playerName = m_namesList[static_cast<std::size_t>(j)];
    }
    return info;
}

void PlayerInfoPicker::Validate(engine::ValidationContext& check) const {
    // The same two conditions make Awake throw; here both can be reported in one run.
    if (countries.empty()) check.FieldProblem("countries", "the picker needs at least one flag image");
    if (engine::Resources::LoadText("TextFiles/names") == nullptr)
        check.Problem("the names resource TextFiles/names is missing");
}

}  // namespace arena
