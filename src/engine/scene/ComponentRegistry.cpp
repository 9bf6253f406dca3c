/*
 * Keeps one process-wide table of component classes and answers lookups by scene name or by
 * runtime type. Register<T> in the header builds a record and hands it to Add, which checks it and
 * takes ownership. The pointers that lookups return stay valid because records are not removed or
 * replaced.
 */
#include "engine/scene/ComponentRegistry.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace engine {
namespace {

// classes owns the records; both maps only point at them. Holding them by unique_ptr keeps their
// addresses fixed when the vector grows.
struct Registry {
    std::vector<std::unique_ptr<ComponentClass>> classes;
    std::map<std::string, const ComponentClass*, std::less<>> byName;
    std::unordered_map<const ComponentType*, const ComponentClass*> byType;
};

// Created on the first call, so the table exists however early a class registers.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

const FieldInfo* ComponentClass::FindField(std::string_view fieldName) const {
    for (const FieldInfo& f : fields) {
        if (f.name == fieldName) return &f;
    }
    return nullptr;
}

std::string ComponentClass::FieldNames() const {
    std::string out;
    for (const FieldInfo& f : fields) {
        if (!out.empty()) out += ", ";
        out += f.name;
    }
    return out.empty() ? "none" : out;
}

const ComponentClass& ComponentRegistry::Add(std::unique_ptr<ComponentClass> cls) {
    Registry& r = TheRegistry();
    // The type is checked before the name, so registering a class again returns its first record,
    // even under a different name.
    if (const auto it = r.byType.find(cls->type); it != r.byType.end()) return *it->second;
    if (r.byName.count(cls->name) != 0) {
        throw std::logic_error("ComponentRegistry: two classes are registered as '" + cls->name +
                               "'; give one of them another name in Register<T>(name)");
    }
    // All checks come before the first insertion, so a throw leaves the table unchanged.
    for (std::size_t i = 0; i < cls->fields.size(); ++i) {
        const std::string& f = cls->fields[i].name;
        // "type" and "enabled" are the keys of a component entry in scene files.
        if (f == "type" || f == "enabled") {
            throw std::logic_error("ComponentRegistry: " + cls->name + " lists a field named '" + f +
                                   "', which scene files reserve");
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (cls->fields[j].name == f) {
                throw std::logic_error("ComponentRegistry: " + cls->name + " lists the field '" + f + "' twice");
            }
        }
    }
    const ComponentClass* added = cls.get();
    r.byName.emplace(added->name, added);
    r.byType.emplace(added->type, added);
    r.classes.push_back(std::move(cls));
    return *added;
}

const ComponentClass* ComponentRegistry::Find(std::string_view name) {
    const Registry& r = TheRegistry();
    const auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

const ComponentClass* ComponentRegistry::Find(const ComponentType& type) {
    const Registry& r = TheRegistry();
    const auto it = r.byType.find(&type);
    return it == r.byType.end() ? nullptr : it->second;
}

std::vector<const ComponentClass*> ComponentRegistry::All() {
    std::vector<const ComponentClass*> out;
    // The map is sorted by name, so the order does not depend on registration.
    for (const auto& [name, cls] : TheRegistry().byName) out.push_back(cls);
    return out;
}

}  // namespace engine
