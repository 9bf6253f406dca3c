#pragma once

// What the runtime knows about the type of one editor-set field.
//
// A component lists its editor-set fields once, by their scene names:
//
//     template <class V> static void Fields(V& v) { v("_Speed", &Mover::_Speed); v("_Target", &Mover::_Target); }
//
// Every visitor of that list (the scene loader, the template copier, diagnostics) sees each
// field's type through `FieldTypeOf<F>()`. Supported field types:
//   bool, int, float, std::string, enumerations (by name when EnumNames is specialised),
//   core::Vec2 / Vec3 / Quat (Euler degrees in files) / Rgba,
//   GameObject* (scene objects and template objects), Transform*, pointers to components,
//   std::shared_ptr<A> for any asset type A with a loader (see AssetTypes),
//   PersistentCall, and std::vector / std::array of any of these.
// Anything else fails to compile at the component's registration, naming the type.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "core/Quat.h"
#include "core/Rgba.h"
#include "core/Vec2.h"
#include "core/Vec3.h"
#include "engine/ComponentType.h"
#include "engine/PersistentCall.h"
#include "engine/scene/ReferenceMap.h"

namespace engine {

class Component;
class GameObject;
class Transform;

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Enum,
    Vec2,
    Vec3,
    Quat,
    Rgba,
    Object,
    Transform,
    Component,
    Asset,
    List,
    Call
};

/// One named value of an enumeration.
template <class E> struct EnumName {
    std::string_view name;
    E value;
};

/// Specialise to let scene files name the values of an enumeration (integers always work):
///
///     template <> struct engine::EnumNames<ForceMode> {
///         static constexpr engine::EnumName<ForceMode> entries[] = {{"Force", ForceMode::Force}, ...};
///     };
template <class E> struct EnumNames {};

struct EnumEntry {
    std::string_view name;
    long long value;
};

/// A type-erased description of a field type: its kind, a name for messages, and what a
/// reader needs to store a value into a field of that type.
struct FieldType {
    FieldKind kind = FieldKind::Bool;
    std::string name;  ///< "float", "Vec3", "GameObject", "Mover", "asset Mesh", "list of float"

    // Enum: the named values (empty: integers only) and how to store one.
    std::vector<EnumEntry> enumEntries;
    void (*setEnum)(void* field, long long value) = nullptr;
    long long (*getEnum)(const void* field) = nullptr;

    // Component: whether a component fits the pointer, and how to store it.
    bool (*accepts)(const Component& c) = nullptr;
    void (*setComponent)(void* field, Component* c) = nullptr;

    // Asset: the asset class (its loader is found by it), and how to store a loaded asset.
    std::type_index assetType = typeid(void);
    void (*setAsset)(void* field, const std::shared_ptr<void>& asset) = nullptr;

    // List: the element type; std::array has a fixed size (0 for std::vector).
    const FieldType* element = nullptr;
    std::size_t fixedSize = 0;
    void (*resize)(void* list, std::size_t n) = nullptr;
    std::size_t (*size)(const void* list) = nullptr;
    void* (*at)(void* list, std::size_t i) = nullptr;
};

template <class F> const FieldType& FieldTypeOf();

namespace detail {

template <class> inline constexpr bool kUnsupported = false;
template <class T> struct IsVector : std::false_type {};
template <class E, class A> struct IsVector<std::vector<E, A>> : std::true_type { using Element = E; };
template <class T> struct IsArray : std::false_type {};
template <class E, std::size_t N> struct IsArray<std::array<E, N>> : std::true_type {
    using Element = E;
    static constexpr std::size_t size = N;
};
template <class T> struct IsSharedPtr : std::false_type {};
template <class A> struct IsSharedPtr<std::shared_ptr<A>> : std::true_type { using Asset = A; };

template <class E> std::vector<EnumEntry> EnumEntriesOf() {
    std::vector<EnumEntry> out;
    if constexpr (requires { EnumNames<E>::entries; }) {
        for (const auto& e : EnumNames<E>::entries) out.push_back({e.name, static_cast<long long>(e.value)});
    }
    return out;
}

template <class F> FieldType MakeFieldType() {
    FieldType t;
    if constexpr (std::is_same_v<F, bool>) {
        t.kind = FieldKind::Bool, t.name = "bool";
    } else if constexpr (std::is_same_v<F, int>) {
        t.kind = FieldKind::Int, t.name = "int";
    } else if constexpr (std::is_same_v<F, float>) {
        t.kind = FieldKind::Float, t.name = "float";
    } else if constexpr (std::is_same_v<F, std::string>) {
        t.kind = FieldKind::String, t.name = "string";
    } else if constexpr (std::is_enum_v<F>) {
        t.kind = FieldKind::Enum;
        t.name = ShortTypeName(typeid(F));
        t.enumEntries = EnumEntriesOf<F>();
        t.setEnum = [](void* p, long long v) { *static_cast<F*>(p) = static_cast<F>(v); };
        t.getEnum = [](const void* p) { return static_cast<long long>(*static_cast<const F*>(p)); };
    } else if constexpr (std::is_same_v<F, core::Vec2>) {
        t.kind = FieldKind::Vec2, t.name = "Vec2";
    } else if constexpr (std::is_same_v<F, core::Vec3>) {
        t.kind = FieldKind::Vec3, t.name = "Vec3";
    } else if constexpr (std::is_same_v<F, core::Quat>) {
        t.kind = FieldKind::Quat, t.name = "Quat";
    } else if constexpr (std::is_same_v<F, core::Rgba>) {
        t.kind = FieldKind::Rgba, t.name = "Rgba";
    } else if constexpr (std::is_same_v<F, GameObject*>) {
        t.kind = FieldKind::Object, t.name = "GameObject";
    } else if constexpr (std::is_same_v<F, Transform*>) {
        t.kind = FieldKind::Transform, t.name = "Transform";
    } else if constexpr (std::is_pointer_v<F> && std::is_base_of_v<Component, std::remove_pointer_t<F>>) {
        using C = std::remove_pointer_t<F>;
        static_assert(!std::is_const_v<C>, "component reference fields are non-const pointers");
        t.kind = FieldKind::Component;
        t.name = ShortTypeName(typeid(C));
        t.accepts = [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; };
        t.setComponent = [](void* p, Component* c) { *static_cast<C**>(p) = c ? dynamic_cast<C*>(c) : nullptr; };
    } else if constexpr (IsSharedPtr<F>::value) {
        using A = typename IsSharedPtr<F>::Asset;
        t.kind = FieldKind::Asset;
        t.name = "asset " + ShortTypeName(typeid(A));
        t.assetType = typeid(A);
        t.setAsset = [](void* p, const std::shared_ptr<void>& a) {
            *static_cast<F*>(p) = std::static_pointer_cast<A>(a);
        };
    } else if constexpr (std::is_same_v<F, PersistentCall>) {
        t.kind = FieldKind::Call, t.name = "call";
    } else if constexpr (IsVector<F>::value) {
        using E = typename IsVector<F>::Element;
        static_assert(!std::is_same_v<E, bool>, "std::vector<bool> has no addressable elements: use std::vector<char>");
        t.kind = FieldKind::List;
        t.element = &FieldTypeOf<E>();
        t.name = "list of " + t.element->name;
        t.resize = [](void* p, std::size_t n) { static_cast<F*>(p)->resize(n); };
        t.size = [](const void* p) { return static_cast<const F*>(p)->size(); };
        t.at = [](void* p, std::size_t i) -> void* { return &(*static_cast<F*>(p))[i]; };
    } else if constexpr (IsArray<F>::value) {
        using E = typename IsArray<F>::Element;
        t.kind = FieldKind::List;
        t.element = &FieldTypeOf<E>();
        t.fixedSize = IsArray<F>::size;
        t.name = "array of " + std::to_string(t.fixedSize) + " " + t.element->name;
        t.resize = [](void*, std::size_t) {};
        t.size = [](const void*) { return IsArray<F>::size; };
        t.at = [](void* p, std::size_t i) -> void* { return &(*static_cast<F*>(p))[i]; };
    } else {
        static_assert(kUnsupported<F>, "this field type cannot be reflected; see engine/scene/FieldType.h");
    }
    return t;
}

/// True when copying a value of F must go through the reference map.
template <class F> constexpr bool NeedsRemap() {
    if constexpr (std::is_pointer_v<F> || std::is_same_v<F, PersistentCall>) {
        return true;
    } else if constexpr (IsVector<F>::value) {
        return NeedsRemap<typename IsVector<F>::Element>();
    } else if constexpr (IsArray<F>::value) {
        return NeedsRemap<typename IsArray<F>::Element>();
    } else {
        return false;
    }
}

}  // namespace detail

template <class F> const FieldType& FieldTypeOf() {
    static const FieldType type = detail::MakeFieldType<F>();
    return type;
}

/// Copies one field value from an original to its copy: references are remapped through
/// `map` (see ReferenceMap), assets stay shared, everything else is assigned.
template <class F> void CopyFieldValue(const F& from, F& to, const ReferenceMap& map) {
    if constexpr (!detail::NeedsRemap<F>()) {
        to = from;
    } else if constexpr (std::is_pointer_v<F>) {
        to = map.Map(from);
    } else if constexpr (std::is_same_v<F, PersistentCall>) {
        to.target = map.MapComponent(from.target);
        to.operation = from.operation;
    } else {
        if constexpr (detail::IsVector<F>::value) to.resize(from.size());
        for (std::size_t i = 0; i < from.size(); ++i) CopyFieldValue(from[i], to[i], map);
    }
}

}  // namespace engine
