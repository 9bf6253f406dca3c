/*
 * Turns a parsed tree of object nodes into live objects with filled-in components, in three passes
 * that share the made_ list. Create builds the objects and components and records each component
 * with its entry and node. ReadFields then writes the JSON values through a FieldReader per field,
 * and Validate lets each class check the result. Create must have run for the whole tree before
 * ReadFields, because a reference in one object may name an object or component built later.
 * Problems go to the load context with their place, and work continues with the next field or
 * component.
 */
#include "engine/scene/SceneBuilder.h"

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/PersistentCall.h"
#include "engine/Scene.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/JsonValues.h"
#include "engine/scene/TemplateLibrary.h"

namespace engine::detail {
namespace {

namespace jv = json_values;
using json = engine::Json;

/// A value that does not fit its field: `suffix` extends the field's place ("/2" for an
/// element of a list).
struct ValueError {
    // Grows as reading descends: in a list of calls, a bad path in the first call's target ends up
    // as "/0/target/path". It is empty when the field's value as a whole is wrong.
    std::string suffix;
    std::string message;
};

[[noreturn]] void Wrong(const std::string& suffix, std::string_view expected, const json& v) {
    throw ValueError{suffix, std::string(expected) + ", got " + jv::Describe(v)};
}

// Passes what a class's validate function finds to the load context, adding the place of the
// component or field. It holds references only, so it must not outlive the context or the entry;
// Validate makes one per component on the stack.
class ValidationReport final : public ValidationContext {
public:
    ValidationReport(LoadContext& ctx, const ComponentEntry& entry) : ctx_(ctx), entry_(entry) {}
    void Problem(std::string_view message) override { ctx_.Report(entry_.place, std::string(message)); }
    void FieldProblem(std::string_view field, std::string_view message) override {
        // A field present in the entry is reported at the place of its value. One that is not
        // listed there has no such place, so the report falls back to the component's place
        // extended by the field name.
        for (const FieldValue& f : entry_.fields) {
            if (f.info->name == field) {
                ctx_.Report(f.place, std::string(message));
                return;
            }
        }
        ctx_.Report(entry_.place.Child(field), std::string(message));
    }

private:
    LoadContext& ctx_;
    const ComponentEntry& entry_;
};

}  // namespace

/// Reads one field value from its JSON into the component.
class FieldReader {
public:
    FieldReader(SceneBuilder& b, const FieldValue& f, ObjectNode& node) : b_(b), f_(f), node_(node) {}

    // Writes one value of type `t` to `field`, which must point to an object of exactly the C++
    // type that `t.kind` stands for, since the casts check nothing. A value that does not fit is
    // thrown as ValueError with `suffix` as its place; Reported means the problem needs no further
    // report. ReadList calls back into this method for its elements, so lists can nest.
    void Read(const FieldType& t, void* field, const json& v, const std::string& suffix) {
        switch (t.kind) {
            case FieldKind::Bool:
                if (!v.is_boolean()) Wrong(suffix, "expected true or false", v);
                *static_cast<bool*>(field) = v.get<bool>();
                return;
            case FieldKind::Int:
                if (const auto i = jv::Int(v)) {
                    *static_cast<int*>(field) = *i;
                    return;
                }
                // Wrong is [[noreturn]], so control cannot run on into the next case; the same
                // holds for the cases below that end this way.
                Wrong(suffix, "expected a whole number", v);
            case FieldKind::Float:
                if (const auto f = jv::Float(v)) {
                    *static_cast<float*>(field) = *f;
                    return;
                }
                Wrong(suffix, "expected a number", v);
            case FieldKind::String:
                if (!v.is_string()) Wrong(suffix, "expected a string", v);
                *static_cast<std::string*>(field) = v.get<std::string>();
                return;
            case FieldKind::Enum: ReadEnum(t, field, v, suffix); return;
            case FieldKind::Vec2:
                if (const auto x = jv::Vec2(v)) {
                    *static_cast<core::Vec2*>(field) = *x;
                    return;
                }
                Wrong(suffix, jv::kExpectVec2, v);
            case FieldKind::Vec3:
                if (const auto x = jv::Vec3(v)) {
                    *static_cast<core::Vec3*>(field) = *x;
                    return;
                }
                Wrong(suffix, jv::kExpectVec3, v);
            case FieldKind::Quat:
                if (const auto q = jv::EulerRotation(v)) {
                    *static_cast<core::Quat*>(field) = *q;
                    return;
                }
                Wrong(suffix, jv::kExpectEuler, v);
            case FieldKind::Rgba:
                if (const auto c = jv::Color(v)) {
                    *static_cast<core::Rgba*>(field) = *c;
                    return;
                }
                Wrong(suffix, jv::kExpectColor, v);
            case FieldKind::Object: *static_cast<GameObject**>(field) = Resolve(v, suffix, false).object; return;
            // The reference names an object and the field gets that object's transform; a JSON
            // null becomes a null pointer. Passing false makes a "component" key an error here, as
            // it is for Object.
            case FieldKind::Transform: {
                GameObject* o = Resolve(v, suffix, false).object;
                *static_cast<Transform**>(field) = o ? &o->transform() : nullptr;
                return;
            }
            case FieldKind::Component: ReadComponent(t, field, v, suffix); return;
            case FieldKind::Asset: ReadAsset(t, field, v, suffix); return;
            case FieldKind::Call: ReadCall(*static_cast<PersistentCall*>(field), v, suffix); return;
            case FieldKind::List: ReadList(t, field, v, suffix); return;
        }
    }

private:
    // What a reference leads to. A null `object` stands for a JSON null, not for a failed lookup,
    // which throws instead. `component` points into the JSON being read, so it is valid only while
    // that value lives.
    struct Target {
        GameObject* object = nullptr;
        const json* component = nullptr;  // the "component" key, when given
    };

    // Works on a copy, because f_.place is shared by every report about this field and must stay
    // the field's own place.
    Place At(const std::string& suffix) const {
        Place at = f_.place;
        at.pointer.append(suffix);
        return at;
    }

    void ReadEnum(const FieldType& t, void* field, const json& v, const std::string& suffix) {
        // The name list is built up front because several error messages below quote it.
        std::string names;
        for (const EnumEntry& e : t.enumEntries) {
            if (!names.empty()) names += ", ";
            names += e.name;
        }
        if (v.is_string()) {
            for (const EnumEntry& e : t.enumEntries) {
                if (e.name == v.get_ref<const std::string&>()) {
                    t.setEnum(field, e.value);
                    return;
                }
            }
            if (t.enumEntries.empty()) Wrong(suffix, "expected a whole number (" + t.name + " has no value names)", v);
            throw ValueError{suffix, "'" + v.get<std::string>() + "' is not a " + t.name + " (" + names + ")"};
        }
        const auto i = jv::Int(v);
        if (!i) Wrong(suffix, "expected a " + t.name + (names.empty() ? std::string() : " (" + names + ")"), v);
        // With named values, a number must equal one of them: for Low = 0 and High = 5, 5 is
        // stored and 3 is refused with "(Low, High)". A type without names takes whatever whole
        // number jv::Int accepts.
        if (!t.enumEntries.empty()) {
            bool known = false;
            for (const EnumEntry& e : t.enumEntries) known = known || e.value == *i;
            if (!known) throw ValueError{suffix, std::to_string(*i) + " is not a " + t.name + " (" + names + ")"};
        }
        t.setEnum(field, *i);
    }

    // null, "Path/To/Object", {"path": ...}, {"template": "templates/X.json"(, "path": ...)},
    // each with "component" when `allowComponent`.
    Target Resolve(const json& v, const std::string& suffix, bool allowComponent) {
        static constexpr std::string_view kShape =
            "expected null, a path \"Root/Child\", {\"path\": ...} or {\"template\": \"templates/Name.json\"}";
        if (v.is_null()) return {};
        const json* path = nullptr;
        const json* templ = nullptr;
        const json* component = nullptr;
        if (v.is_string()) {
            path = &v;
        } else if (v.is_object()) {
            for (const auto& [key, value] : v.items()) {
                if (key == "path") {
                    path = &value;
                } else if (key == "template") {
                    templ = &value;
                } else if (key == "component" && allowComponent) {
                    component = &value;
                } else {
                    throw ValueError{suffix + "/" + jv::PointerKey(key), "unknown key '" + key +
                                                                             "' in a reference (it has path, template" +
                                                                             (allowComponent ? ", component)" : ")")};
                }
            }
            // From here on at least one of path and templ is set, which the scene lookup at the
            // end relies on when it dereferences path. An object holding only "component" is
            // refused here.
            if (path == nullptr && templ == nullptr) Wrong(suffix, kShape, v);
        } else {
            Wrong(suffix, kShape, v);
        }
        // A bare string is itself the path, so its error belongs to the value; only the object
        // form has a "/path" member to point at.
        if (path != nullptr && !path->is_string())
            Wrong(suffix + (v.is_object() ? "/path" : ""), "expected a path", *path);
        if (templ != nullptr && !templ->is_string())
            Wrong(suffix + "/template", "expected a template file name", *templ);
        if (component != nullptr && !component->is_string()) {
            Wrong(suffix + "/component", "expected a component class name", *component);
        }
        Target target;
        target.component = component;
        if (templ != nullptr) {
            const TemplateLibrary::Entry* entry =
                b_.ctx_.templates(b_.runtime_).Get(templ->get<std::string>(), At(suffix + "/template"));
            // Get was given the place of the file name, so Reported is thrown to end this field
            // without a second message.
            if (entry == nullptr) throw Reported{};
            target.object = entry->root;
            if (path != nullptr) {
                std::string error;
                // Only the template's own tree is passed, with no scene, so "path" next to
                // "template" picks an object of that template. The field then points to the
                // template's object itself, not to a copy.
                ObjectNode* n = FindNode(path->get<std::string>(), entry->tree.get(), nullptr, error);
                if (n == nullptr) throw ValueError{suffix + "/path", error};
                target.object = n->built;
            }
            return target;
        }
        std::string error;
        ObjectNode* n = FindNode(path->get<std::string>(), f_.scope, b_.scene_, error);
        if (n == nullptr) throw ValueError{suffix + (v.is_object() ? "/path" : ""), error};
        // `built` is set by Create, which is why the object tree has to exist before fields are
        // read.
        target.object = n->built;
        return target;
    }

    // The component of `target` that a field of type `t` can hold (of the named class, if given).
    Component* Pick(const Target& target, const FieldType& t, const std::string& suffix) {
        // Needs a non-null target.object; ReadComponent handles null before calling.
        const ComponentClass* cls = nullptr;
        if (target.component != nullptr) {
            cls = ComponentRegistry::Find(target.component->get<std::string>());
            if (cls == nullptr) {
                throw ValueError{suffix + "/component",
                                 "unknown component '" + target.component->get<std::string>() + "'"};
            }
        }
        // Takes the first match in component order. A named class must match exactly, because type
        // descriptors are compared by address, so a class derived from it does not count. The
        // component must also be one the field accepts, even when it was named.
        for (const auto& c : target.object->components()) {
            if (cls != nullptr && &c->type() != cls->type) continue;
            if (t.accepts(*c)) return c.get();
        }
        throw ValueError{suffix, "'" + target.object->Path() + "' has no " +
                                     (cls ? cls->name + " that is a " : std::string()) + t.name + " component"};
    }

    void ReadComponent(const FieldType& t, void* field, const json& v, const std::string& suffix) {
        const Target target = Resolve(v, suffix, true);
        t.setComponent(field, target.object ? Pick(target, t, suffix) : nullptr);
    }

    void ReadAsset(const FieldType& t, void* field, const json& v, const std::string& suffix) {
        if (v.is_null()) {
            t.setAsset(field, nullptr);
            return;
        }
        // This string is a marker, not a file name: it stands for the mesh stored on the node that
        // owns the component. It is therefore handled before the asset loader sees the value, and
        // it needs both a mesh field and a node that has such a mesh.
        if (v.is_string() && v.get_ref<const std::string&>() == "$fragment") {
            if (t.assetType != typeid(Mesh))
                throw ValueError{suffix, "\"$fragment\" names a mesh, and this field holds an " + t.name};
            if (!node_.fragmentMesh) {
                throw ValueError{suffix, "\"$fragment\" names the mesh of a piece made by \"fragments\", and '" +
                                             node_.name + "' is not one"};
            }
            t.setAsset(field, node_.fragmentMesh);
            return;
        }
        std::shared_ptr<void> asset = b_.ctx_.LoadAssetAt(t.assetType, t.name, v, At(suffix));
        if (!asset) throw Reported{};
        t.setAsset(field, asset);
    }

    // {"target": reference, "component": "Class" (optional), "operation": "Name"}
    void ReadCall(PersistentCall& call, const json& v, const std::string& suffix) {
        // These checks must come first: operator[] on a const JSON object requires the key to
        // exist, and `target` and `operation` are read that way below.
        if (!v.is_object() || !v.contains("target") || !v.contains("operation") || !v["operation"].is_string()) {
            Wrong(suffix,
                  "expected {\"target\": \"Path/To/Object\", \"component\": \"Class\", \"operation\": \"Name\"}", v);
        }
        for (const auto& [key, value] : v.items()) {
            if (key != "target" && key != "operation" && key != "component") {
                throw ValueError{suffix + "/" + jv::PointerKey(key),
                                 "unknown key '" + key + "' in a call (it has target, component, operation)"};
            }
        }
        // In a call, "component" sits beside "target" instead of inside it, so the reference
        // itself may not carry one.
        Target target = Resolve(v["target"], suffix + "/target", false);
        const std::string op = v["operation"].get<std::string>();
        call.operation = op;
        // Clearing the target first means that a null reference, or an error thrown below, leaves
        // the call with an operation name but no component.
        call.target = nullptr;
        if (target.object == nullptr) return;
        const ComponentClass* cls = nullptr;
        if (const auto it = v.find("component"); it != v.end()) {
            if (!it->is_string()) Wrong(suffix + "/component", "expected a component class name", *it);
            cls = ComponentRegistry::Find(it->get<std::string>());
            if (cls == nullptr)
                throw ValueError{suffix + "/component", "unknown component '" + it->get<std::string>() + "'"};
        }
        std::string known;
        // The first component that offers the operation wins, so "component" is needed to reach a
        // later one with the same operation name. Operations passed over are collected as
        // "Class.Name" for the error message.
        for (const auto& c : target.object->components()) {
            if (cls != nullptr && &c->type() != cls->type) continue;
            if (c->type().FindOperation(op) != nullptr) {
                call.target = c.get();
                return;
            }
            for (const ComponentOperation& o : c->type().operations) {
                if (!known.empty()) known += ", ";
                known += c->type().name + "." + o.name;
            }
        }
        // An empty list has two causes when a class was named: the object lacks that component, or
        // has it without operations. The first is reported against "component", the second falls
        // through to the operation error.
        if (cls != nullptr && known.empty()) {
            bool has = false;
            for (const auto& c : target.object->components()) has = has || &c->type() == cls->type;
            if (!has) throw ValueError{suffix + "/component", "'" + target.object->Path() + "' has no " + cls->name};
        }
        throw ValueError{suffix + "/operation",
                         "'" + target.object->Path() + "' has no operation '" + op + "'" +
                             (known.empty() ? std::string(" (none is bindable there)") : " (bindable: " + known + ")")};
    }

    void ReadList(const FieldType& t, void* field, const json& v, const std::string& suffix) {
        if (!v.is_array()) Wrong(suffix, "expected an array", v);
        // A fixedSize of 0 means that the list may have any length.
        if (t.fixedSize != 0 && v.size() != t.fixedSize) {
            Wrong(suffix, "expected an array of " + std::to_string(t.fixedSize) + " values", v);
        }
        // Resizing comes before the loop because each element is read straight into its slot. If
        // an element fails, the list keeps its new size and the elements that were read.
        t.resize(field, v.size());
        // Every element is read even after a bad one, so each problem is reported.
        bool failed = false;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const std::string at = suffix + "/" + std::to_string(i);
            try {
                Read(*t.element, t.at(field, i), v[i], at);
            } catch (const ValueError& e) {
                // The suffix already includes the index, since `at` was passed down: a bad third
                // element is reported at the field's place plus "/2".
                b_.ctx_.Report(At(e.suffix), e.message);
                failed = true;
            } catch (const Reported&) {
                failed = true;
            }
        }
        // Tells the caller that the field failed without repeating the messages. For a nested
        // list, the outer one just marks itself failed and goes on to its next element.
        if (failed) throw Reported{};
    }

    SceneBuilder& b_;
    const FieldValue& f_;
    ObjectNode& node_;
};

// Builds the object for `node`, then its components, then its children by recursion, so a parent
// exists before its children. Only the outline is set here; component fields keep what create()
// gave them until ReadFields.
GameObject& SceneBuilder::Create(ObjectNode& node, GameObject* parent) {
    GameObject& o = target_.CreateObject(node.name, parent);
    node.built = &o;
    o.SetTag(node.tag);
    o.SetLayer(node.layer);
    Transform& t = o.transform();
    t.SetLocalPosition(node.position);
    t.SetLocalRotation(node.rotation);
    t.SetLocalScale(node.scale);
    if (!node.active) o.SetActive(false);
    for (const ComponentEntry& c : node.components) {
        std::unique_ptr<Component> made;
        try {
            made = c.cls->create();
        } catch (const std::exception& e) {
            ctx_.Report(c.place, "creating a " + c.cls->name + " failed: " + e.what());
            // A component that cannot be created is left out of made_, so its fields are neither
            // read nor validated, while the object and its other components are still built.
            continue;
        }
        Component& component = o.AddComponent(std::move(made), *c.cls->type);
        if (!c.enabled) component.SetEnabled(false);
        // The record holds plain pointers to the entry, the component and the node. The node tree
        // must therefore stay in place, and the component alive, until Validate is done.
        made_.push_back({&c, &component, &node});
    }
    for (const auto& child : node.children) Create(*child, &o);
    return o;
}

// Goes through the components in creation order. Each field has its own try block, so one bad
// value does not stop the fields after it.
void SceneBuilder::ReadFields() {
    for (const Made& m : made_) {
        for (const FieldValue& f : m.entry->fields) {
            FieldReader reader(*this, f, *m.node);
            try {
                reader.Read(*f.info->type, f.info->address(*m.component), *f.value, "");
            } catch (const ValueError& e) {
                Place at = f.place;
                at.pointer.append(e.suffix);
                ctx_.Report(at, e.message);
            } catch (const Reported&) {}
        }
    }
}

// Belongs after ReadFields, so that the checks see the loaded values. made_ is not filtered by
// read errors, so a validate function may meet a field that still holds its earlier value.
void SceneBuilder::Validate() {
    for (const Made& m : made_) {
        if (m.entry->cls->validate == nullptr) continue;
        ValidationReport report(ctx_, *m.entry);
        try {
            m.entry->cls->validate(*m.component, report);
        } catch (const std::exception& e) {
            // An exception from a class's check becomes a problem at that component's place, and
            // the remaining components are still checked.
            report.Problem(std::string("layout check failed: ") + e.what());
        }
    }
}

}  // namespace engine::detail
