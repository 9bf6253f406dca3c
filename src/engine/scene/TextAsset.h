#pragma once

#include <string>

namespace engine {

/// A text resource: the bytes of a text file under the assets folder, unchanged.
struct TextAsset {
    std::string name;  ///< the file name without folder and extension ("names")
    std::string text;
};

}  // namespace engine
