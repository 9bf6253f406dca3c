#pragma once

// Internal to the scene loader: makes objects and components from expanded nodes and reads
// their field values.

#include <vector>

#include "engine/scene/SceneTree.h"

namespace engine {
class Component;
class GameObject;
class Runtime;
class Scene;
}  // namespace engine

namespace engine::detail {

class SceneBuilder {
public:
    /// Builds into `target`; paths of scene scope resolve among `scene`'s roots (null for a
    /// template built on its own).
    SceneBuilder(LoadContext& ctx, Runtime& runtime, Scene& target, const SceneTree* scene)
        : ctx_(ctx), runtime_(runtime), target_(target), scene_(scene) {}

    /// Creates the object of `node` (under `parent`), its components and its subtree. Fields
    /// are read later, once every object they may point to exists.
    GameObject& Create(ObjectNode& node, GameObject* parent);
    /// Reads the field values of everything created so far.
    void ReadFields();
    /// Runs the layout check of every created component that has one.
    void Validate();

private:
    friend class FieldReader;
    struct Made {
        const ComponentEntry* entry;
        Component* component;
        ObjectNode* node;
    };

    LoadContext& ctx_;
    Runtime& runtime_;
    Scene& target_;
    const SceneTree* scene_;
    std::vector<Made> made_;
};

}  // namespace engine::detail
