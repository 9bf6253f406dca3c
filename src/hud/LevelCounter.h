#pragma once

#include "engine/Component.h"

namespace engine {
class Text;
}

namespace arena {

/// Shows the stored level + 1, once per scene.
class LevelCounter : public engine::Component {
public:
    void Start();

private:
    engine::Text* _text = nullptr;
};

}  // namespace arena
