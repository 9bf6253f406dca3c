/*
 * Turns parsed scene and template JSON into a tree of ObjectNodes, reporting bad input to the load
 * context and, where it can, carrying on with the rest. Scene and Template enter through Node,
 * which recurses: an object with a "template" key goes to Placement, which gets the template's
 * tree from ExpandTemplate and patches it, while other objects are filled in by Apply, which calls
 * Node again for children. Field values are pointers into the JSON, so the source files must
 * outlive the tree. The depth counters, the stack of templates being placed and the log of placed
 * ones are shared across this recursion and must stay balanced.
 */
#include "engine/scene/SceneTree.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/JsonValues.h"
#include "engine/scene/PrimitiveMesh.h"
#include "engine/scene/ProceduralMesh.h"

namespace engine::detail {
namespace {

namespace jv = json_values;
using json = engine::Json;

// Keys of a plain object, also used for the patches inside "overrides". "template" is absent
// because Node sends objects with that key to Placement before it checks this list. Error messages
// print the keys in this order.
const std::initializer_list<std::string_view> kNodeKeys = {"name",      "tag",        "layer",    "active",
                                                           "transform", "components", "children", "fragments"};
const std::initializer_list<std::string_view> kPlacementKeys = {
    "template", "overrides", "name", "tag", "layer", "active", "transform", "components", "children", "fragments"};

std::string Join(std::initializer_list<std::string_view> keys) {
    std::string out;
    for (std::string_view k : keys) {
        if (!out.empty()) out += ", ";
        out += k;
    }
    return out;
}

// Levenshtein distance, kept in one row instead of a full table: before pass i, row[j] is the cost
// of turning the first i-1 characters of a into the first j of b. "Ligt" against "Light" gives 1,
// for one insertion. Case matters.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diag = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] is the diagonal neighbour of the next column, so it must be saved
            // before it is overwritten.
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}

std::string Suggestion(std::string_view name) {
    std::string best;
    // Starting at 3 with a strict comparison below admits distances 0 to 2 and keeps the first
    // class on a tie. When no class is that close, best stays empty and the message asks about
    // registration instead.
    std::size_t bestDistance = 3;
    for (const ComponentClass* c : ComponentRegistry::All()) {
        const std::size_t d = EditDistance(name, c->name);
        if (d < bestDistance) bestDistance = d, best = c->name;
    }
    return best.empty() ? std::string(" (is it registered?)") : "; did you mean '" + best + "'?";
}

// "Name[3]" → ("Name", 3); anything else is a plain name.
std::pair<std::string_view, int> SplitIndex(std::string_view segment) {
    if (segment.size() >= 3 && segment.back() == ']') {
        // The last bracket counts, so "Door[1][2]" splits into "Door[1]" and 2. "[3]" has no name
        // before the bracket and stays a plain name.
        const auto open = segment.rfind('[');
        if (open != std::string_view::npos && open > 0) {
            int index = -1;
            const char* first = segment.data() + open + 1;
            const char* last = segment.data() + segment.size() - 1;
            const auto [ptr, ec] = std::from_chars(first, last, index);
            // The whole text between the brackets has to be a non-negative int. "Door[]",
            // "Door[-1]", "Door[2x]" and a number too large for int fall through and are returned
            // unsplit with index -1. The returned name is a view into the caller's segment.
            if (ec == std::errc() && ptr == last && index >= 0) return {segment.substr(0, open), index};
        }
    }
    return {segment, -1};
}

}  // namespace

// Fields are matched by their FieldInfo pointer. A replaced value keeps its slot in the list but
// takes the new value's place and scope, so a path set by a patch starts where the patch's paths
// start, not where the template's do.
void ComponentEntry::Set(FieldValue field) {
    for (FieldValue& f : fields) {
        if (f.info == field.info) {
            f = std::move(field);
            return;
        }
    }
    fields.push_back(std::move(field));
}

// Walks the path a segment at a time, moving `level` from the starting list to the children of the
// node just matched. If both scope and scene are given, scope wins.
ObjectNode* FindNode(std::string_view path, const ObjectNode* scope, const SceneTree* scene, std::string& error) {
    if (scope != nullptr) {
        // The scope arrives const but the result is mutable, because Placement applies overrides
        // to the node it finds.
        if (path == ".") return const_cast<ObjectNode*>(scope);
        // "./A/B" means the same as "A/B" inside a template. "./" alone becomes empty here and is
        // rejected below.
        if (path.substr(0, 2) == "./") path.remove_prefix(2);
    } else if (!path.empty() && path[0] == '.') {
        error = "'.' names a template's own root; in a scene, paths start at a root object";
        return nullptr;
    }
    if (path.empty()) {
        error = "empty path";
        return nullptr;
    }
    const JsonVector<std::unique_ptr<ObjectNode>>* level = scope ? &scope->children : scene ? &scene->roots : nullptr;
    if (level == nullptr) {
        error = "no objects to look '" + std::string(path) + "' up in";
        return nullptr;
    }
    std::string walked;
    ObjectNode* node = nullptr;
    std::size_t start = 0;
    // The last segment ends at path.size(), which puts start one past it and ends the loop. With
    // "A/B" (size 3), start goes 0, 2, 4. A trailing slash leaves start equal to the size, so an
    // empty segment is still looked up instead of being ignored.
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, slash - start);
        const auto [name, index] = SplitIndex(segment);
        std::vector<ObjectNode*> matches;
        for (const auto& child : *level) {
            if (child->name == name) matches.push_back(child.get());
        }
        const std::string where =
            walked.empty() ? (scope ? "in the template" : "among the scene's root objects") : "under '" + walked + "'";
        if (matches.empty()) {
            error = "no object '" + std::string(name) + "' " + where;
            return nullptr;
        }
        // The index counts siblings of the same name, not all children. With children Crate, Lamp,
        // Crate, "Crate[1]" is the third child, "Crate[2]" is out of range, and a bare "Crate" is
        // ambiguous and therefore an error.
        if (index >= 0) {
            if (static_cast<std::size_t>(index) >= matches.size()) {
                error = "no '" + std::string(segment) + "' " + where + " (" + std::to_string(matches.size()) +
                        " object" + (matches.size() == 1 ? "" : "s") + " of that name)";
                return nullptr;
            }
            node = matches[static_cast<std::size_t>(index)];
        } else if (matches.size() > 1) {
            error = "'" + std::string(name) + "' names " + std::to_string(matches.size()) + " objects " + where +
                    "; write " + std::string(name) + "[0] to " + std::string(name) + "[" +
                    std::to_string(matches.size() - 1) + "]";
            return nullptr;
        } else {
            node = matches[0];
        }
        if (!walked.empty()) walked += '/';
        walked += segment;
        level = &node->children;
        start = slash + 1;
    }
    return node;
}

// Goes through the whole object, so one call reports each unknown key at its own place. The caller
// must already know that j is an object. Most callers ignore the result and go on with the keys
// they do know; Fragments stops on false.
bool Expander::CheckKeys(const json& j, const Place& place, std::initializer_list<std::string_view> keys,
                         std::string_view what) {
    bool ok = true;
    for (const auto& [key, value] : j.items()) {
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
        std::string message = "unknown key '" + key + "' (" + std::string(what) + " has " + Join(keys) + ")";
        if (key == "overrides") message = "'overrides' belongs to a placed template (a node with \"template\")";
        ctx_.Report(place.Child(key), message);
        ok = false;
    }
    return ok;
}

// Null is returned just for a document that is not an object or has no "objects". Later problems
// are reported and still give a tree, possibly with fewer roots or none, so a non-null result does
// not mean the file was free of errors.
std::unique_ptr<SceneTree> Expander::Scene(const SourceFile& file) {
    const Place top{&file, ""};
    const json& doc = file.doc;
    if (!doc.is_object() || !doc.contains("objects")) {
        ctx_.Report(top, "a scene file is an object {\"name\": ..., \"objects\": [...]}, got " + jv::Describe(doc));
        return nullptr;
    }
    CheckKeys(doc, top, {"name", "objects"}, "a scene");
    auto scene = std::make_unique<SceneTree>();
    scene->file = &file;
    // The file name without its extension stands in when "name" is missing or is not a string.
    scene->name = file.path.stem().string();
    if (const auto it = doc.find("name"); it != doc.end()) {
        if (it->is_string()) {
            scene->name = it->get<std::string>();
        } else {
            ctx_.Report(top.Child("name"), "expected the scene's name, got " + jv::Describe(*it));
        }
    }
    // operator[] on a const document requires the key to exist, which the check at the top
    // guarantees.
    const json& objects = doc["objects"];
    if (!objects.is_array()) {
        ctx_.Report(top.Child("objects"), "expected an array of objects, got " + jv::Describe(objects));
        return scene;
    }
    const Place list = top.Child("objects");
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Cancellation is looked at between root objects, so the root being expanded is finished
        // first, and the roots already read stay in the returned tree.
        if (ctx_.cancelled()) {
            ctx_.Report(top, "the load was cancelled");
            break;
        }
        // A null scope makes paths in these objects start at the scene's roots. A root that fails
        // has been reported and is left out, so positions in roots can differ from positions in
        // the file's array.
        if (auto node = Node(objects[i], list.Child(i), nullptr, nullptr, false))
            scene->roots.push_back(std::move(node));
    }
    return scene;
}

std::unique_ptr<ObjectNode> Expander::Template(const SourceFile& file) {
    // The template's own name goes on the stack before it is read, so a template that places
    // itself, directly or through others, is caught in Placement.
    placing_.push_back(file.display);
    auto node = Node(file.doc, Place{&file, ""}, nullptr, nullptr, true);
    placing_.pop_back();
    return node;
}

// Reads one object at one more level of nesting. `scope` is where paths in its values start, and
// `templateRoot` marks the top object of a template file, which becomes the scope for itself and
// its descendants. Returns null after a report when nothing usable can be built.
std::unique_ptr<ObjectNode> Expander::Node(const json& j, const Place& place, const ObjectNode* scope,
                                           ObjectNode* parent, bool templateRoot) {
    if (!j.is_object()) {
        ctx_.Report(place, "expected an object (a scene object), got " + jv::Describe(j));
        return nullptr;
    }
    // Objects within objects, across placed templates too: each level is a level of
    // recursion here, in the builder and in every walk of the hierarchy.
    if (depth_ >= kMaxObjectDepth) {
        ctx_.Report(place, "objects nest deeper than " + std::to_string(kMaxObjectDepth) +
                               " levels (children within children, placed templates included)");
        return nullptr;
    }
    ++depth_;
    deepest_ = std::max(deepest_, depth_);
    // Gives the level back on every return below, including the one through Placement. A depth_
    // left too high would make later siblings hit the limit early.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{depth_};
    // A placed template takes two levels: this object counts as one, and the template file's root
    // is read by another call to Node. A scene root that places a template is level 1 and the
    // template's root is level 2.
    if (j.contains("template")) return Placement(j, place, scope, parent, templateRoot);
    auto node = std::make_unique<ObjectNode>();
    node->parent = parent;
    node->place = place;
    CheckKeys(j, place, kNodeKeys, "an object");
    // A template root passes itself as scope, and Apply hands the same scope on to components and
    // children, so the whole template writes its paths from that node.
    Apply(*node, j, place, templateRoot ? node.get() : scope, false);
    return node;
}

// Expands the named template, then changes the result in two steps: first the placing object's own
// keys on the root, then "overrides" on nodes looked up by path. The template's root node itself
// becomes the result; no wrapper node is added around it.
std::unique_ptr<ObjectNode> Expander::Placement(const json& j, const Place& place, const ObjectNode* scope,
                                                ObjectNode* parent, bool templateRoot) {
    const json& t = j["template"];
    const Place at = place.Child("template");
    if (!t.is_string() || t.get<std::string>().empty()) {
        ctx_.Report(at, "expected the file name of a template, got " + jv::Describe(t));
        return nullptr;
    }
    std::string path = t.get<std::string>();
    // "Crate" becomes "Crate.json", while a name that already has an extension is used as written.
    // "Crate.v2" counts as having one.
    if (std::filesystem::path(path).extension().empty()) path += ".json";
    const SourceFile* file = ctx_.LoadJson(path, at);
    if (file == nullptr) return nullptr;
    // Checked before expansion, since a cycle would otherwise recurse until the depth limit. If A
    // places B and B places A, the message shows "A → B → A".
    if (std::find(placing_.begin(), placing_.end(), file->display) != placing_.end()) {
        std::string chain;
        for (const std::string& p : placing_) chain += p + " → ";
        ctx_.Report(at, "template '" + file->display + "' places itself: " + chain + file->display);
        return nullptr;
    }
    auto root = ExpandTemplate(*file, parent);
    if (!root) return nullptr;
    // A template file that is itself a placed template (a variant) writes paths from its root.
    if (templateRoot) scope = root.get();

    CheckKeys(j, place, kPlacementKeys, "a placed template");
    // The patch flag merges components into the template's by class instead of adding duplicates.
    // The scope is the placing file's, so values set here do not start their paths at the
    // template's root, unless this object is itself a template's root.
    Apply(*root, j, place, scope, true);
    if (const auto it = j.find("overrides"); it != j.end()) {
        const Place op = place.Child("overrides");
        if (!it->is_object()) {
            ctx_.Report(op, "expected an object of {\"path in the template\": {changes}}, got " + jv::Describe(*it));
        } else {
            // Overrides run after the placement's own keys, and each path is looked up in the tree
            // as it then stands. They can reach children added by this placement, and a name
            // changed by one override is what the next ones must use.
            for (const auto& [objectPath, patch] : it->items()) {
                const Place pp = op.Child(objectPath);
                std::string error;
                ObjectNode* target = FindNode(objectPath, root.get(), nullptr, error);
                if (target == nullptr) {
                    ctx_.Report(pp, error);
                    continue;
                }
                if (!patch.is_object()) {
                    ctx_.Report(pp, "expected an object of changes, got " + jv::Describe(patch));
                    continue;
                }
                CheckKeys(patch, pp, kNodeKeys, "an override");
                // The target is found from the template's root, but the patch's values keep the
                // scope of the file that wrote them.
                Apply(*target, patch, pp, scope, true);
            }
        }
    }
    return root;
}

namespace {

// A copy of `from` (built nodes and fragment meshes excepted: the copy has none) under `parent`;
// each copied node is listed with its original.
std::unique_ptr<ObjectNode> CopyTree(const ObjectNode& from, ObjectNode* parent,
                                     std::vector<std::pair<const ObjectNode*, ObjectNode*>>& copies) {
    auto node = std::make_unique<ObjectNode>();
    node->name = from.name;
    node->tag = from.tag;
    node->layer = from.layer;
    node->active = from.active;
    node->position = from.position;
    node->rotation = from.rotation;
    node->scale = from.scale;
    node->components = from.components;
    node->parent = parent;
    node->place = from.place;
    // Recording the pair before descending lists parents ahead of their children. The pointers
    // stay valid while vectors grow because the nodes are held by unique_ptr.
    copies.emplace_back(&from, node.get());
    node->children.reserve(from.children.size());
    for (const auto& child : from.children) node->children.push_back(CopyTree(*child, node.get(), copies));
    return node;
}

// The copy's values start their paths at the copies of the nodes the original's started at.
std::unique_ptr<ObjectNode> Copy(const ObjectNode& from, ObjectNode* parent) {
    // Scopes are rewritten in a second pass, once the whole tree has been copied and the
    // original-to-copy list is complete. Without it, the copy's values would still point at nodes
    // of the original tree, which may be destroyed before the copy.
    std::vector<std::pair<const ObjectNode*, ObjectNode*>> copies;
    auto root = CopyTree(from, parent, copies);
    for (const auto& [original, copy] : copies) {
        for (ComponentEntry& c : copy->components) {
            for (FieldValue& f : c.fields) {
                // A null scope means the scene's roots and has nothing to be mapped to. A scope
                // outside the copied tree is also left as it is.
                if (f.scope == nullptr) continue;
                const auto it =
                    std::find_if(copies.begin(), copies.end(), [&](const auto& p) { return p.first == f.scope; });
                if (it != copies.end()) f.scope = it->second;
            }
        }
    }
    return root;
}

bool HasFragments(const ObjectNode& node) {
    if (node.fragmentMesh) return true;
    for (const auto& child : node.children) {
        if (HasFragments(*child)) return true;
    }
    return false;
}

}  // namespace

// Returns a tree the caller owns and may patch freely. The cache is keyed by the SourceFile's
// address, so a hit depends on the same file arriving as the same pointer.
std::unique_ptr<ObjectNode> Expander::ExpandTemplate(const SourceFile& file, ObjectNode* parent) {
    if (const auto it = expanded_.find(&file); it != expanded_.end()) {
        // Expanding it here again gives the same nodes, unless it would now run into the
        // depth limit or into a template being placed around it: then it is expanded again,
        // to report that.
        const Expanded& e = it->second;
        bool cycle = false;
        for (const std::string& p : e.placed) {
            cycle = cycle || std::find(placing_.begin(), placing_.end(), p) != placing_.end();
        }
        // e.depth is the number of levels below the placing object. A template with a root and one
        // child has depth 2: placed at depth_ 62 it just fits in 64, while at 63 it is expanded
        // again so that Node reports the limit at the right place.
        if (!cycle && depth_ + e.depth <= kMaxObjectDepth) {
            // A cache hit must leave the same traces as a real expansion. An enclosing template
            // takes its own depth and list of placed files from deepest_ and placedLog_, and would
            // be stored with values that are too small if these two lines were skipped.
            placedLog_.insert(placedLog_.end(), e.placed.begin(), e.placed.end());
            deepest_ = std::max(deepest_, depth_ + e.depth);
            return Copy(*e.root, parent);
        }
    }
    const std::size_t problems = ctx_.problems().size();
    const int startDepth = depth_, deepestBefore = deepest_;
    const std::size_t logBefore = placedLog_.size();
    // Lowering deepest_ to the current depth makes it measure this template alone. The earlier
    // maximum is merged back afterwards so that the enclosing measurement is not lost.
    deepest_ = depth_;
    placing_.push_back(file.display);
    auto root = Node(file.doc, Place{&file, ""}, nullptr, parent, true);
    placing_.pop_back();
    const int depth = deepest_ - startDepth;
    deepest_ = std::max(deepest_, deepestBefore);
    // An expansion that reported a problem is not stored, so placing the template again reports it
    // again. Trees with fragment meshes are left out because CopyTree does not carry the meshes
    // over.
    if (root && ctx_.problems().size() == problems && !HasFragments(*root) && !expanded_.contains(&file)) {
        Expanded e;
        e.depth = depth;
        e.placed.assign(placedLog_.begin() + static_cast<std::ptrdiff_t>(logBefore), placedLog_.end());
        e.placed.push_back(file.display);
        // A separate copy is stored because the caller goes on to patch `root`. Storing the
        // patched tree would leak one placement's changes into the next.
        e.root = Copy(*root, nullptr);
        expanded_.emplace(&file, std::move(e));
    }
    // Logged after the slice above was taken, which is why e.placed adds this file's name itself.
    // The enclosing template's slice picks it up from here.
    placedLog_.push_back(file.display);
    return root;
}

// Fills a new node or patches an existing one. A missing key leaves the current value alone, and
// so does a bad one after it is reported: a default on a new node, the template's value on a
// patched one.
void Expander::Apply(ObjectNode& node, const json& j, const Place& place, const ObjectNode* scope, bool patch) {
    // Keys are read in a fixed order, not the file's: "fragments" sees the final name.
    if (const auto it = j.find("name"); it != j.end()) {
        if (it->is_string()) {
            node.name = it->get<std::string>();
        } else {
            ctx_.Report(place.Child("name"), "expected a name, got " + jv::Describe(*it));
        }
    }
    if (const auto it = j.find("tag"); it != j.end()) {
        if (it->is_string()) {
            node.tag = it->get<std::string>();
        } else if (const auto i = jv::Int(*it)) {
            node.tag = std::to_string(*i);  // tags are texts; "tag": 100 means "100"
        } else {
            ctx_.Report(place.Child("tag"), "expected a tag (text), got " + jv::Describe(*it));
        }
    }
    if (const auto it = j.find("layer"); it != j.end()) {
        const auto i = jv::Int(*it);
        if (i && *i >= 0 && *i <= 31) {
            node.layer = *i;
        } else {
            ctx_.Report(place.Child("layer"), "expected a layer from 0 to 31, got " + jv::Describe(*it));
        }
    }
    if (const auto it = j.find("active"); it != j.end()) {
        if (it->is_boolean()) {
            node.active = it->get<bool>();
        } else {
            ctx_.Report(place.Child("active"), "expected true or false, got " + jv::Describe(*it));
        }
    }
    if (const auto it = j.find("transform"); it != j.end()) Transform(node, *it, place.Child("transform"));
    if (const auto it = j.find("components"); it != j.end())
        Components(node, *it, place.Child("components"), scope, patch);
    // Children are appended even in a patch, so they add to the template's children. Changing an
    // existing child takes an "overrides" path. A child that fails to read is skipped and its
    // siblings are kept.
    if (const auto it = j.find("children"); it != j.end()) {
        const Place cp = place.Child("children");
        if (!it->is_array()) {
            ctx_.Report(cp, "expected an array of objects, got " + jv::Describe(*it));
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                if (auto child = Node((*it)[i], cp.Child(i), scope, &node, false))
                    node.children.push_back(std::move(child));
            }
        }
    }
    if (const auto it = j.find("fragments"); it != j.end()) Fragments(node, *it, place.Child("fragments"), scope);
}

// The three parts are independent: a patch that gives just "position" keeps the template's
// rotation and scale. Rotation is written as Euler angles and stored as a quaternion.
void Expander::Transform(ObjectNode& node, const json& j, const Place& place) {
    if (!j.is_object()) {
        ctx_.Report(place, "expected {\"position\": [x, y, z], \"rotation\": [x, y, z], \"scale\": [x, y, z]}, got " +
                               jv::Describe(j));
        return;
    }
    CheckKeys(j, place, {"position", "rotation", "scale"}, "a transform");
    if (const auto it = j.find("position"); it != j.end()) {
        if (const auto v = jv::Vec3(*it)) {
            node.position = *v;
        } else {
            ctx_.Report(place.Child("position"), std::string(jv::kExpectVec3) + ", got " + jv::Describe(*it));
        }
    }
    if (const auto it = j.find("rotation"); it != j.end()) {
        if (const auto q = jv::EulerRotation(*it)) {
            node.rotation = *q;
        } else {
            ctx_.Report(place.Child("rotation"), std::string(jv::kExpectEuler) + ", got " + jv::Describe(*it));
        }
    }
    if (const auto it = j.find("scale"); it != j.end()) {
        if (const auto v = jv::Vec3(*it)) {
            node.scale = *v;
        } else {
            ctx_.Report(place.Child("scale"), std::string(jv::kExpectVec3) + ", got " + jv::Describe(*it));
        }
    }
}

void Expander::Components(ObjectNode& node, const json& j, const Place& place, const ObjectNode* scope, bool patch) {
    if (!j.is_array()) {
        ctx_.Report(place, "expected an array of components, got " + jv::Describe(j));
        return;
    }
    // A patch merges its n-th entry of a class into the n-th component of that class.
    std::vector<std::size_t> merged;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const json& entry = j[i];
        const Place ep = place.Child(i);
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            ctx_.Report(ep, "expected a component {\"type\": \"ClassName\", fields...}, got " + jv::Describe(entry));
            // A malformed entry or unknown class drops that entry alone; the rest of the list is
            // still read.
            continue;
        }
        const std::string type = entry["type"].get<std::string>();
        const ComponentClass* cls = ComponentRegistry::Find(type);
        if (cls == nullptr) {
            ctx_.Report(ep.Child("type"), "unknown component '" + type + "'" + Suggestion(type));
            continue;
        }
        ComponentEntry* target = nullptr;
        if (patch) {
            for (std::size_t k = 0; k < node.components.size(); ++k) {
                if (node.components[k].cls == cls && std::find(merged.begin(), merged.end(), k) == merged.end()) {
                    target = &node.components[k];
                    merged.push_back(k);
                    break;
                }
            }
        }
        if (target == nullptr) {
            // push_back may move the vector's elements, so target is taken again afterwards and is
            // not kept from one entry to the next.
            node.components.push_back(ComponentEntry{cls, true, ep, {}});
            target = &node.components.back();
            // The new component is marked as used too, or the patch's next entry of the same class
            // would merge into it instead of adding another.
            if (patch) merged.push_back(node.components.size() - 1);
        }
        for (const auto& [key, value] : entry.items()) {
            if (key == "type") continue;
            const Place fp = ep.Child(key);
            // "enabled" belongs to the entry itself and is handled before the field lookup, as
            // "type" is, so neither is looked up among the class's fields.
            if (key == "enabled") {
                if (value.is_boolean()) {
                    target->enabled = value.get<bool>();
                } else {
                    ctx_.Report(fp, "expected true or false, got " + jv::Describe(value));
                }
                continue;
            }
            const FieldInfo* info = cls->FindField(key);
            if (info == nullptr) {
                ctx_.Report(fp, cls->name + " has no field '" + key + "' (its fields: " + cls->FieldNames() + ")");
                continue;
            }
            // Stores the address of the JSON value without converting it. In a merged component
            // this replaces the template's value for the field and leaves its other fields alone.
            target->Set(FieldValue{info, &value, fp, scope});
        }
    }
}

// Cuts a box or cylinder into pieces and appends one child node per piece. An unknown key, a bad
// mesh or bad piece counts stop it before any child is made, whereas a bad layer, jitter or seed
// is reported and its default used.
void Expander::Fragments(ObjectNode& node, const json& j, const Place& place, const ObjectNode* scope) {
    if (!j.is_object()) {
        ctx_.Report(place,
                    "expected {\"mesh\": {\"primitive\": \"box\" or \"cylinder\", ...}, \"pieces\": [...], ...}, got " +
                        jv::Describe(j));
        return;
    }
    if (!CheckKeys(j, place, {"mesh", "pieces", "name", "tag", "layer", "jitter", "seed", "components"}, "fragments"))
        return;
    const auto mesh = j.find("mesh");
    const auto pieces = j.find("pieces");
    if (mesh == j.end() || pieces == j.end()) {
        ctx_.Report(place, "fragments need a \"mesh\" (a box or cylinder primitive) and \"pieces\"");
        return;
    }
    std::string key, error;
    const auto shape = ReadPrimitive(*mesh, key, error);
    if (!shape) {
        // ReadPrimitive may name the key at fault, in which case the report points at that key and
        // otherwise at the mesh as a whole.
        ctx_.Report(key.empty() ? place.Child("mesh") : place.Child("mesh").Child(key), error);
        return;
    }
    const bool box = shape->kind == PrimitiveParams::Kind::Box;
    if (!box && shape->kind != PrimitiveParams::Kind::Cylinder) {
        ctx_.Report(place.Child("mesh").Child("primitive"), "only a box or a cylinder can be cut into fragments");
        return;
    }
    // A box is cut along x, y and z; a cylinder into wedges and layers.
    const std::size_t want = box ? 3 : 2;
    std::vector<int> counts;
    if (pieces->is_array() && pieces->size() == want) {
        for (const json& p : *pieces) {
            const auto n = jv::Int(p);
            if (n && *n >= 1 && *n <= 64) counts.push_back(*n);
        }
    }
    // Values outside 1 to 64 were not added to counts, so one comparison catches a wrong type, a
    // wrong number of entries and an entry out of range.
    if (counts.size() != want) {
        ctx_.Report(place.Child("pieces"),
                    std::string(box ? "expected pieces along [x, y, z]" : "expected [wedges, layers]") +
                        " (1 to 64 each), got " + jv::Describe(*pieces));
        return;
    }
    // The limit on each count does not bound the product: [8, 8, 4] makes exactly 256 pieces and
    // passes, [8, 8, 5] makes 320 and is refused before anything is cut.
    long long total = 1;
    for (int n : counts) total *= n;
    if (total > kMaxFragmentPieces) {
        ctx_.Report(place.Child("pieces"), "makes " + std::to_string(total) + " pieces; a cut model has at most " +
                                               std::to_string(kMaxFragmentPieces));
        return;
    }
    std::string prefix = "Fragment", tag = "Untagged";
    int layer = 0;
    float jitter = 0.0f;
    int seed = 1;
    if (const auto it = j.find("name"); it != j.end() && it->is_string()) prefix = it->get<std::string>();
    if (const auto it = j.find("tag"); it != j.end()) {
        if (it->is_string()) {
            tag = it->get<std::string>();
        } else if (const auto i = jv::Int(*it)) {
            tag = std::to_string(*i);
        }
    }
    if (const auto it = j.find("layer"); it != j.end()) {
        const auto i = jv::Int(*it);
        if (i && *i >= 0 && *i <= 31) {
            layer = *i;
        } else {
            ctx_.Report(place.Child("layer"), "expected a layer from 0 to 31, got " + jv::Describe(*it));
        }
    }
    if (const auto it = j.find("jitter"); it != j.end()) {
        const auto f = jv::Float(*it);
        if (f && *f >= 0.0f && *f <= 0.9f) {
            jitter = *f;
        } else {
            ctx_.Report(place.Child("jitter"), "expected a number from 0 to 0.9, got " + jv::Describe(*it));
        }
    }
    if (const auto it = j.find("seed"); it != j.end()) {
        const auto i = jv::Int(*it);
        if (i) {
            seed = *i;
        } else {
            ctx_.Report(place.Child("seed"), "expected a whole number, got " + jv::Describe(*it));
        }
    }
    // Jitter and seed go to the box cut alone. A negative seed is sign-extended by the cast, so -1
    // becomes the largest 64-bit value, and the same seed in the file always passes the same
    // number.
    std::vector<MeshFragment> cut =
        box ? CutBox(shape->size, counts[0], counts[1], counts[2], jitter, static_cast<std::uint64_t>(seed))
            : CutCylinder(shape->radius, shape->height, shape->segments, counts[0], counts[1]);
    const auto components = j.find("components");
    // Counted after the checks above, so that a bad layer or jitter already reported does not end
    // the loop at the first piece.
    const std::size_t problemsBefore = ctx_.problems().size();
    for (std::size_t i = 0; i < cut.size(); ++i) {
        auto child = std::make_unique<ObjectNode>();
        child->name = prefix + " " + std::to_string(i);
        child->tag = tag;
        child->layer = layer;
        child->position = cut[i].center;
        child->parent = &node;
        child->place = place;
        cut[i].mesh.name = shape->name + " fragment " + std::to_string(i);
        // The mesh is moved out of `cut`, so its name has to be set first. This pointer is also
        // what HasFragments looks for when it keeps the tree out of the template cache.
        child->fragmentMesh = std::make_shared<Mesh>(std::move(cut[i].mesh));
        // Each piece gets its own component entries, added without merging, and their fields point
        // at the same JSON values. The scope is that of the object holding "fragments", so paths
        // do not start at the piece.
        if (components != j.end()) Components(*child, *components, place.Child("components"), scope, false);
        node.children.push_back(std::move(child));
        // Every piece reads the same component list: a problem in it is reported once.
        if (ctx_.problems().size() != problemsBefore) break;
    }
}

}  // namespace engine::detail
