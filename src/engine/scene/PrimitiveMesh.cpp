/*
 * Checks a {"primitive": ...} value and builds the mesh it describes. ReadPrimitive finds the row
 * of kKinds for the named kind, starts from the defaults and lets the object's keys replace them,
 * stopping at the first one that is wrong. MakePrimitive then hands the parameters to the matching
 * generator.
 */
#include "engine/scene/PrimitiveMesh.h"

#include <nlohmann/json.hpp>

#include "engine/scene/JsonValues.h"
#include "engine/scene/ProceduralMesh.h"

namespace engine::detail {
namespace {

using Kind = PrimitiveParams::Kind;

struct KindInfo {
    const char* name;
    Kind kind;
    std::initializer_list<const char*> keys;  // besides "primitive" and "name"
    float height;                             // default height
};

// The keys of a row decide both what is accepted and what the error message lists. A new kind also
// needs a case in MakePrimitive and a mention in the two messages of ReadPrimitive that name the
// kinds.
const KindInfo kKinds[] = {
    {"box", Kind::Box, {"size"}, 1.0f},
    {"quad", Kind::Quad, {"size"}, 1.0f},
    {"cylinder", Kind::Cylinder, {"radius", "height", "segments"}, 2.0f},
    {"sphere", Kind::Sphere, {"radius", "segments", "rings"}, 1.0f},
    {"capsule", Kind::Capsule, {"radius", "height", "segments", "rings"}, 2.0f},
    {"cone", Kind::Cone, {"radius", "height", "segments"}, 1.0f},
};

}  // namespace

std::optional<PrimitiveParams> ReadPrimitive(const Json& v, std::string& key, std::string& error) {
    namespace jv = json_values;
    key.clear();
    if (!v.is_object() || !v.contains("primitive") || !v["primitive"].is_string()) {
        error =
            "expected {\"primitive\": \"box\" | \"quad\" | \"cylinder\" | \"sphere\" | \"capsule\" | \"cone\", ...}";
        return std::nullopt;
    }
    const std::string kindName = v["primitive"].get<std::string>();
    const KindInfo* info = nullptr;
    for (const KindInfo& k : kKinds) {
        if (kindName == k.name) info = &k;
    }
    if (info == nullptr) {
        key = "primitive";
        error = "unknown primitive '" + kindName + "' (box, quad, cylinder, sphere, capsule or cone)";
        return std::nullopt;
    }
    PrimitiveParams p;
    p.kind = info->kind;
    p.name = kindName;
    // The default height depends on the kind: a cylinder without "height" gets 2, a cone 1.
    p.height = info->height;
    for (const auto& [k, value] : v.items()) {
        // Set before the checks, so that an error return inside the loop names the key at hand.
        key = k;
        if (k == "primitive") continue;
        bool allowed = k == "name";
        for (const char* a : info->keys) allowed = allowed || k == a;
        if (!allowed) {
            std::string list;
            for (const char* a : info->keys) {
                if (!list.empty()) list += ", ";
                list += a;
            }
            error = "a " + kindName + " has no '" + k + "' (it has " + list + ")";
            return std::nullopt;
        }
        if (k == "name") {
            if (!value.is_string()) {
                error = "expected a string, got " + jv::Describe(value);
                return std::nullopt;
            }
            p.name = value.get<std::string>();
        } else if (k == "size" && p.kind == Kind::Box) {
            const auto s = jv::Vec3(value);
            if (!s || s->x <= 0.0f || s->y <= 0.0f || s->z <= 0.0f) {
                error = "expected a size [x, y, z] above 0, got " + jv::Describe(value);
                return std::nullopt;
            }
            p.size = *s;
        } else if (k == "size") {
            // Only a quad gets here: the box was handled above and the other kinds have no "size"
            // in their row.
            const auto s = jv::Vec2(value);
            if (!s || s->x <= 0.0f || s->y <= 0.0f) {
                error = "expected a size [x, y] above 0, got " + jv::Describe(value);
                return std::nullopt;
            }
            p.quadSize = *s;
        } else if (k == "radius" || k == "height") {
            const auto f = jv::Float(value);
            if (!f || *f <= 0.0f) {
                error = "expected a number above 0, got " + jv::Describe(value);
                return std::nullopt;
            }
            (k == "radius" ? p.radius : p.height) = *f;
        } else {
            const auto i = jv::Int(value);
            // Only "segments" and "rings" are left at this point. An outline needs 3 segments to
            // enclose an area, and 2 rings give one row to each hemisphere.
            const int least = k == "segments" ? 3 : 2;
            if (!i || *i < least || *i > 256) {
                error = "expected a whole number from " + std::to_string(least) + " to 256, got " + jv::Describe(value);
                return std::nullopt;
            }
            (k == "segments" ? p.segments : p.rings) = *i;
        }
    }
    // The loop leaves the last key it saw in `key`; an empty one is right from here on.
    key.clear();
    // Checked after the loop because the keys come in any order and either may be left at its
    // default. A radius of 1.2 alone fails, as the default height 2 is below 2.4; radius 1 with
    // height 2 passes and has no straight part.
    if (p.kind == Kind::Capsule && p.height < 2.0f * p.radius) {
        key = "height";
        error = "a capsule's height includes both caps, so it is at least twice its radius";
        return std::nullopt;
    }
    return p;
}

Mesh MakePrimitive(const PrimitiveParams& p) {
    Mesh m;
    switch (p.kind) {
        case Kind::Box: m = MakeBox(p.size); break;
        case Kind::Quad: m = MakeQuad(p.quadSize); break;
        case Kind::Cylinder: m = MakeCylinder(p.radius, p.height, p.segments); break;
        case Kind::Sphere: m = MakeSphere(p.radius, p.segments, p.rings); break;
        case Kind::Capsule: m = MakeCapsule(p.radius, p.height, p.segments, p.rings); break;
        case Kind::Cone: m = MakeCone(p.radius, p.height, p.segments); break;
    }
    // Replaces the generator's own name; without a "name" key this is the kind as written in the
    // file, such as "box".
    m.name = p.name;
    return m;
}

}  // namespace engine::detail
