#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/ComponentType.h"
#include "engine/scene/FieldType.h"
#include "engine/scene/ValidationContext.h"

namespace engine {

/// One editor-set field of a component class.
struct FieldInfo {
    std::string name;  ///< the scene name ("_Speed")
    const FieldType* type = nullptr;
    /// The field inside a component of the class.
    std::function<void*(Component&)> address;
};

/// What scene files and template copies know about one component class.
struct ComponentClass {
    std::string name;                     ///< the name scene files use ("Mover")
    const ComponentType* type = nullptr;  ///< the runtime's life-cycle record of the class
    std::unique_ptr<Component> (*create)() = nullptr;
    std::vector<FieldInfo> fields;  ///< in the order the class lists them
    /// Copies every editor-set field, remapping references through the map.
    void (*copyFields)(const Component& from, Component& to, const ReferenceMap& map) = nullptr;
    /// The class's own layout check, or null (see ValidationContext).
    void (*validate)(const Component& c, ValidationContext& check) = nullptr;

    const FieldInfo* FindField(std::string_view fieldName) const;
    /// "_Speed, _Target" (for messages).
    std::string FieldNames() const;
};

/// The component classes that scene files can name.
///
/// Each class is registered once at start-up, before the first scene loads, with one line:
///
///     engine::ComponentRegistry::Register<arena::Mover>();
///
/// The class must be default-constructible. Its editor-set fields come from `T::Fields` when
/// it has one, its bindable operations from `T::Operations` (collected into ComponentType), its
/// layout check from `T::Validate`. Registering a class twice is harmless; two classes under
/// one name are an error. Registration is not thread-safe; lookups are (scene files may be
/// parsed on a worker thread once registration is over).
class ComponentRegistry {
public:
    /// Registers T under `name` (default: the class name without namespace).
    template <class T> static const ComponentClass& Register(std::string_view name = {});

    static const ComponentClass* Find(std::string_view name);
    static const ComponentClass* Find(const ComponentType& type);
    /// Every registered class, by name.
    static std::vector<const ComponentClass*> All();

private:
    static const ComponentClass& Add(std::unique_ptr<ComponentClass> cls);

    template <class T> struct FieldCollector {
        std::vector<FieldInfo>& out;
        template <class C, class F> void operator()(const char* fieldName, F C::*member) {
            static_assert(std::is_base_of_v<C, T>, "a field of another class");
            out.push_back({fieldName, &FieldTypeOf<F>(),
                           [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); }});
        }
    };
    template <class T> struct FieldCopier {
        const T& from;
        T& to;
        const ReferenceMap& map;
        template <class C, class F> void operator()(const char*, F C::*member) {
            CopyFieldValue(from.*member, to.*member, map);
        }
    };
};

template <class T> const ComponentClass& ComponentRegistry::Register(std::string_view name) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    static_assert(std::is_default_constructible_v<T>, "scene files create components without arguments");
    auto cls = std::make_unique<ComponentClass>();
    cls->type = &LifeCycle::TypeOf<T>();
    cls->name = name.empty() ? cls->type->name : std::string(name);
    cls->create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    if constexpr (requires(FieldCollector<T> & v) { T::Fields(v); }) {
        FieldCollector<T> collect{cls->fields};
        T::Fields(collect);
        cls->copyFields = [](const Component& from, Component& to, const ReferenceMap& map) {
            FieldCopier<T> copy{static_cast<const T&>(from), static_cast<T&>(to), map};
            T::Fields(copy);
        };
    }
    if constexpr (requires(const T& c, ValidationContext& check) { c.Validate(check); }) {
        cls->validate = [](const Component& c, ValidationContext& check) { static_cast<const T&>(c).Validate(check); };
    }
    return Add(std::move(cls));
}

}  // namespace engine
