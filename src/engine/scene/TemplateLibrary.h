#pragma once

// Internal to the scene loader: the template objects that fields name ({"template": ...}),
// built once per load into a scene of their own that never runs, under an inactive holder, so
// nothing in them wakes. Instantiate copies them into the running scene.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/SceneBuilder.h"

namespace engine {
class GameObject;
class Runtime;
class Scene;
}  // namespace engine

namespace engine::detail {

class TemplateLibrary {
public:
    struct Entry {
        std::unique_ptr<ObjectNode> tree;
        GameObject* root = nullptr;  ///< null when the file could not be read
    };

    TemplateLibrary(LoadContext& ctx, Runtime& runtime);
    ~TemplateLibrary();

    /// The template of file `path` under the assets folder (".json" may be left out), built
    /// on first use; null after a problem (reported at `from` or in the file).
    const Entry* Get(std::string_view path, const Place& from);
    /// Runs the layout checks of every template built so far, once each.
    void Validate();

private:
    LoadContext& ctx_;
    Runtime& runtime_;
    std::unique_ptr<Scene> scene_;
    GameObject* holder_ = nullptr;
    std::map<std::string, std::unique_ptr<Entry>, std::less<>> entries_;
    std::vector<std::unique_ptr<SceneBuilder>> builders_;
    std::size_t validated_ = 0;
    std::vector<std::string> reading_;  // templates whose fields are being read, outermost first
};

}  // namespace engine::detail
