#pragma once

// Internal to the scene loader: a scene or template file read and expanded into a tree of
// nodes (templates placed, overrides applied, fragments generated), before any object exists.
// Reading this tree touches no engine state, so it may run on a worker thread.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/Quat.h"
#include "core/Vec3.h"
#include "engine/Mesh.h"
#include "engine/scene/LoadContext.h"

namespace engine {
class GameObject;
struct ComponentClass;
struct FieldInfo;
}  // namespace engine

namespace engine::detail {

struct NodeSpec;

/// One field value as a file gives it.
struct FieldSpec {
    const FieldInfo* info = nullptr;
    const nlohmann::json* value = nullptr;
    Place place;
    /// Where the value's paths start: a template's root node, or null for the scene's roots.
    /// A template's own values start at its root; values a scene sets on a placed template
    /// start at the scene's roots.
    const NodeSpec* scope = nullptr;
};

struct ComponentSpec {
    const ComponentClass* cls = nullptr;
    bool enabled = true;
    Place place;
    std::vector<FieldSpec> fields;

    /// Sets a field, replacing an earlier value of the same field.
    void Set(FieldSpec field);
};

struct NodeSpec {
    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    core::Vec3 position{};
    core::Quat rotation{};
    core::Vec3 scale{1.0f, 1.0f, 1.0f};
    std::vector<ComponentSpec> components;
    std::vector<std::unique_ptr<NodeSpec>> children;
    NodeSpec* parent = nullptr;
    Place place;
    /// The piece's mesh for nodes made by "fragments" (what "$fragment" names).
    std::shared_ptr<Mesh> fragmentMesh;
    /// The object most recently built from this node.
    GameObject* built = nullptr;
};

struct SceneSpec {
    std::string name;
    const SourceFile* file = nullptr;
    std::vector<std::unique_ptr<NodeSpec>> roots;
};

/// The node that `path` names: from `scope` (a template root: "." is the root itself, "A/B" a
/// descendant) or, when `scope` is null, from the scene's roots ("Root/Child"). A segment
/// "Name[2]" picks the third child of that name; a bare name must be unique among its
/// siblings. Null with `error` set when there is no such node.
NodeSpec* FindNode(std::string_view path, const NodeSpec* scope, const SceneSpec* scene, std::string& error);

/// Reads scene and template files into node trees; problems go to the context.
class Expander {
public:
    explicit Expander(LoadContext& ctx) : ctx_(ctx) {}

    /// {"name": ..., "objects": [...]}. Null when the file is not a scene at all.
    std::unique_ptr<SceneSpec> Scene(const SourceFile& file);
    /// A template file (one node, whose paths start at itself).
    std::unique_ptr<NodeSpec> Template(const SourceFile& file);

private:
    std::unique_ptr<NodeSpec> Node(const nlohmann::json& j, const Place& place, const NodeSpec* scope, NodeSpec* parent,
                                   bool templateRoot);
    std::unique_ptr<NodeSpec> Placement(const nlohmann::json& j, const Place& place, const NodeSpec* scope,
                                        NodeSpec* parent, bool templateRoot);
    /// Applies a node's keys; a patch (placement or override) merges components into the
    /// existing ones of the same class instead of adding.
    void Apply(NodeSpec& node, const nlohmann::json& j, const Place& place, const NodeSpec* scope, bool patch);
    void Transform(NodeSpec& node, const nlohmann::json& j, const Place& place);
    void Components(NodeSpec& node, const nlohmann::json& j, const Place& place, const NodeSpec* scope, bool patch);
    void Fragments(NodeSpec& node, const nlohmann::json& j, const Place& place, const NodeSpec* scope);
    bool CheckKeys(const nlohmann::json& j, const Place& place, std::initializer_list<std::string_view> keys,
                   std::string_view what);

    LoadContext& ctx_;
    std::vector<std::string> placing_;  // template files being expanded, outermost first
};

}  // namespace engine::detail
