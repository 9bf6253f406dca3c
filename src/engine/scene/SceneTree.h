#pragma once

// Internal to the scene loader: a scene or template file read and expanded into a tree of
// nodes (templates placed, overrides applied, fragments generated), before any object exists.
// Reading this tree touches no engine state, so it may run on a worker thread.

#include <map>
#include <memory>
#include "engine/scene/Json.h"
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

struct ObjectNode;

/// One field value as a file gives it.
struct FieldValue {
    const FieldInfo* info = nullptr;
    const Json* value = nullptr;
    Place place;
    /// Where the value's paths start: a template's root node, or null for the scene's roots.
    /// A template's own values start at its root; values a scene sets on a placed template
    /// start at the scene's roots.
    const ObjectNode* scope = nullptr;
};

struct ComponentEntry {
    const ComponentClass* cls = nullptr;
    bool enabled = true;
    Place place;
    JsonVector<FieldValue> fields;

    /// Sets a field, replacing an earlier value of the same field.
    void Set(FieldValue field);
};

/// A load's nodes live as long as its files, and those read on the parse thread take the
/// same storage (JsonArena).
struct ObjectNode {
    static void* operator new(std::size_t bytes) { return JsonArena::Allocate(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { JsonArena::Free(p, bytes); }

    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    core::Vec3 position{};
    core::Quat rotation{};
    core::Vec3 scale{1.0f, 1.0f, 1.0f};
    JsonVector<ComponentEntry> components;
    JsonVector<std::unique_ptr<ObjectNode>> children;
    ObjectNode* parent = nullptr;
    Place place;
    /// The piece's mesh for nodes made by "fragments" (what "$fragment" names).
    std::shared_ptr<Mesh> fragmentMesh;
    /// The object most recently built from this node.
    GameObject* built = nullptr;
};

struct SceneTree {
    std::string name;
    const SourceFile* file = nullptr;
    JsonVector<std::unique_ptr<ObjectNode>> roots;
};

/// The node that `path` names: from `scope` (a template root: "." is the root itself, "A/B" a
/// descendant) or, when `scope` is null, from the scene's roots ("Root/Child"). A segment
/// "Name[2]" picks the third child of that name; a bare name must be unique among its
/// siblings. Null with `error` set when there is no such node.
ObjectNode* FindNode(std::string_view path, const ObjectNode* scope, const SceneTree* scene, std::string& error);

/// How deep objects may nest (a root object is level 1).
inline constexpr int kMaxObjectDepth = 64;
/// Pieces one "fragments" entry may make in all.
inline constexpr int kMaxFragmentPieces = 256;

/// Reads scene and template files into node trees; problems go to the context.
class Expander {
public:
    explicit Expander(LoadContext& ctx) : ctx_(ctx) {}

    /// {"name": ..., "objects": [...]}. Null when the file is not a scene at all.
    std::unique_ptr<SceneTree> Scene(const SourceFile& file);
    /// A template file (one node, whose paths start at itself).
    std::unique_ptr<ObjectNode> Template(const SourceFile& file);

private:
    std::unique_ptr<ObjectNode> Node(const Json& j, const Place& place, const ObjectNode* scope,
                                     ObjectNode* parent, bool templateRoot);
    std::unique_ptr<ObjectNode> Placement(const Json& j, const Place& place, const ObjectNode* scope,
                                          ObjectNode* parent, bool templateRoot);
    /// Applies a node's keys; a patch (placement or override) merges components into the
    /// existing ones of the same class instead of adding.
    void Apply(ObjectNode& node, const Json& j, const Place& place, const ObjectNode* scope, bool patch);
    void Transform(ObjectNode& node, const Json& j, const Place& place);
    void Components(ObjectNode& node, const Json& j, const Place& place, const ObjectNode* scope, bool patch);
    void Fragments(ObjectNode& node, const Json& j, const Place& place, const ObjectNode* scope);
    bool CheckKeys(const Json& j, const Place& place, std::initializer_list<std::string_view> keys,
                   std::string_view what);

    /// A template file expanded once without a problem, kept to copy for its next placements
    /// (a file placed 174 times is read once): the copy is what expanding it again would give.
    struct Expanded {
        std::unique_ptr<ObjectNode> root;
        int depth = 0;                    // levels of reading it takes, for the depth limit
        std::vector<std::string> placed;  // template files within it, for the cycle check
    };
    std::unique_ptr<ObjectNode> ExpandTemplate(const SourceFile& file, ObjectNode* parent);

    LoadContext& ctx_;
    std::vector<std::string> placing_;    // template files being expanded, outermost first
    int depth_ = 0;                       // objects being read, one inside the other
    int deepest_ = 0;                     // the largest depth_ reached so far
    std::vector<std::string> placedLog_;  // every template file placed so far, in order
    std::map<const SourceFile*, Expanded> expanded_;
};

}  // namespace engine::detail
