// The asset classes every scene file can use: meshes, materials, textures and text resources.
#include <nlohmann/json.hpp>

#include "core/FileText.h"
#include "engine/AssetLoadError.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/Texture.h"
#include "engine/render/TextureLoader.h"
#include "engine/scene/AssetTypes.h"
#include "engine/scene/JsonValues.h"
#include "engine/scene/PrimitiveMesh.h"
#include "engine/scene/TextAsset.h"

namespace engine::detail {
namespace {

namespace jv = json_values;
using json = engine::Json;
using At = AssetLoadContext::At;
using JsonFile = AssetLoadContext::JsonFile;

// Adds ext only when the name has no extension at all: "meshes/rock" becomes "meshes/rock.json",
// but "rock.v2" already has the extension ".v2" and stays as it is.
std::string WithExtension(std::string name, const char* ext) {
    if (std::filesystem::path(name).extension().empty()) name += ext;
    return name;
}

// Fails on the first key of j that is not in keys, and lists the permitted ones in the message. It
// catches misspelled optional keys, which the readers would otherwise take for absent ones.
void OnlyKeys(const json& j, AssetLoadContext& ctx, std::initializer_list<std::string_view> keys,
              std::string_view what) {
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (std::string_view k : keys) known = known || k == key;
        if (known) continue;
        std::string list;
        for (std::string_view k : keys) {
            if (!list.empty()) list += ", ";
            list += k;
        }
        // Opened before Fail so that the failure is raised at the offending key and not at the
        // object around it.
        At at(ctx, key);
        ctx.Fail("unknown key '" + key + "' (" + std::string(what) + " has " + list + ")");
    }
}

// Appends each element of the array under key to out, converted by read, which returns an empty
// optional for a value it rejects. A missing key leaves out untouched, so the caller decides
// whether the array was required.
template <class T, class F> void ReadArray(const json& j, AssetLoadContext& ctx, std::string_view key,
                                           std::vector<T>& out, F read, std::string_view expected) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    At at(ctx, key);
    if (!it->is_array()) ctx.Fail("expected an array, got " + jv::Describe(*it));
    out.reserve(it->size());
    for (std::size_t i = 0; i < it->size(); ++i) {
        const auto v = read((*it)[i]);
        if (!v) {
            // The place of an element is built only for a failure. A bad third vertex is reported
            // at "vertices", then "2", as indices count from 0.
            At element(ctx, std::to_string(i));
            ctx.Fail(std::string(expected) + ", got " + jv::Describe((*it)[i]));
        }
        out.push_back(*v);
    }
}

/// [bone, weight, bone, weight, ...]: one to four pairs.
std::optional<BoneWeight> ReadBoneWeight(const json& v) {
    // Bones and weights alternate, so the length must be even and from 2 to 8. [3, 0.75, 5, 0.25]
    // has length 4 and fills two slots: boneIndex 3 and 5 with weights 0.75 and 0.25.
    if (!v.is_array() || v.empty() || v.size() % 2 != 0 || v.size() > 8) return std::nullopt;
    BoneWeight w;
    w.weight[0] = 0.0f;
    for (std::size_t k = 0; k < v.size() / 2; ++k) {
        const auto bone = jv::Int(v[2 * k]);
        const auto weight = jv::Float(v[2 * k + 1]);
        if (!bone || *bone < 0 || !weight) return std::nullopt;
        w.boneIndex[k] = *bone;
        w.weight[k] = *weight;
    }
    return w;
}

/// 16 numbers, row by row (the translation is the last column: entries 3, 7 and 11).
std::optional<core::Matrix4x4> ReadMatrix(const json& v) {
    if (!v.is_array() || v.size() != 16) return std::nullopt;
    core::Matrix4x4 m;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Entry 7 is row 1, column 3 (1 * 4 + 3), which is the y part of the translation.
            const auto f = jv::Float(v[static_cast<std::size_t>(row * 4 + column)]);
            if (!f) return std::nullopt;
            m(row, column) = *f;
        }
    }
    return m;
}

// Builds a mesh from either form of object. "primitive" is tested first and decides the form when
// present; the vertex-list keys are checked only on the other path. The name passed in is the
// file's stem, or empty for a mesh written inline, and a "name" in the JSON takes precedence over
// it.
std::shared_ptr<Mesh> MeshFromObject(const json& j, AssetLoadContext& ctx, std::string name) {
    if (j.contains("primitive")) {
        std::string key, error;
        const auto p = ReadPrimitive(j, key, error);
        if (!p) {
            // An empty key means the error concerns the whole object; otherwise it is reported at
            // that key. The code relies on Fail not returning, here and wherever an optional is
            // dereferenced right after the check.
            if (key.empty()) ctx.Fail(error);
            At at(ctx, key);
            ctx.Fail(error);
        }
        auto mesh = std::make_shared<Mesh>(MakePrimitive(*p));
        if (!name.empty() && !j.contains("name")) mesh->name = name;
        return mesh;
    }
    if (!j.contains("vertices")) {
        ctx.Fail("expected a mesh: {\"primitive\": ...} or {\"vertices\": [...], \"triangles\": [...]}");
    }
    OnlyKeys(j, ctx, {"name", "vertices", "triangles", "normals", "uvs", "colors", "boneWeights", "bindposes"},
             "a vertex-list mesh");
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    // A "name" that is not a string is passed over, and the name passed in stays.
    if (const auto it = j.find("name"); it != j.end() && it->is_string()) mesh->name = it->get<std::string>();
    ReadArray(j, ctx, "vertices", mesh->positions, jv::Vec3, jv::kExpectVec3);
    ReadArray(j, ctx, "normals", mesh->normals, jv::Vec3, jv::kExpectVec3);
    ReadArray(j, ctx, "uvs", mesh->uvs, jv::Vec2, jv::kExpectVec2);
    ReadArray(j, ctx, "colors", mesh->colors, jv::Color, jv::kExpectColor);
    ReadArray(
        j, ctx, "triangles", mesh->triangles,
        [](const json& v) -> std::optional<std::uint32_t> {
            const auto i = jv::Int(v);
            // Negative values must be turned away before the cast, which would make -1 the index
            // 4294967295.
            if (!i || *i < 0) return std::nullopt;
            return static_cast<std::uint32_t>(*i);
        },
        "expected a vertex index");
    ReadArray(j, ctx, "boneWeights", mesh->boneWeights, ReadBoneWeight,
              "expected [bone, weight, ...] with one to four bone indices and their weights");
    ReadArray(j, ctx, "bindposes", mesh->bindposes, ReadMatrix, "expected a matrix of 16 numbers, row by row");
    // Validation waits until all the arrays are read, so it sees the finished mesh. Validate
    // returns the text of the problem, or an empty string when it finds none.
    if (const std::string problem = mesh->Validate(); !problem.empty()) ctx.Fail(problem);
    // Normals given in the file are kept. An empty "normals" array counts as none and has them
    // computed.
    if (mesh->normals.empty()) mesh->RecalculateNormals();
    return mesh;
}

// Accepts a file name or an inline object. In a file the object must be the mesh itself: a string
// there is refused, so one mesh file cannot merely name another.
std::shared_ptr<Mesh> LoadMesh(const json& v, AssetLoadContext& ctx) {
    if (v.is_string()) {
        const std::string file = WithExtension(v.get<std::string>(), ".json");
        JsonFile f(ctx, file);
        if (!f.json().is_object()) ctx.Fail("a mesh file holds one mesh object, got " + jv::Describe(f.json()));
        // The stem serves as the default name: "meshes/rock.json" gives "rock".
        return MeshFromObject(f.json(), ctx, std::filesystem::path(file).stem().string());
    }
    if (!v.is_object()) {
        ctx.Fail(
            "expected a mesh: {\"primitive\": ...}, {\"vertices\": ..., \"triangles\": ...} or a mesh file name, got " +
            jv::Describe(v));
    }
    return MeshFromObject(v, ctx, {});
}

std::shared_ptr<Texture> LoadTexture(const json& v, AssetLoadContext& ctx);

// Starts from a default Material and overwrites only what the JSON names, so absent keys keep the
// class's own defaults. The object check is made here because both callers, file and inline, pass
// their JSON on unchecked.
std::shared_ptr<Material> MaterialFromObject(const json& j, AssetLoadContext& ctx, std::string name) {
    if (!j.is_object()) ctx.Fail("expected a material {\"shader\": ..., \"color\": ..., ...}, got " + jv::Describe(j));
    OnlyKeys(
        j, ctx,
        {"name", "shader", "color", "floats", "ints", "colors", "mainTexture", "mainTextureScale", "mainTextureOffset"},
        "a material");
    auto m = std::make_shared<Material>();
    // Set before the loop so that a "name" key can replace it.
    m->name = std::move(name);
    for (const auto& [key, value] : j.items()) {
        At at(ctx, key);
        if (key == "name" || key == "shader") {
            if (!value.is_string()) ctx.Fail("expected a string, got " + jv::Describe(value));
            (key == "name" ? m->name : m->shader) = value.get<std::string>();
        } else if (key == "color") {
            const auto c = jv::Color(value);
            if (!c) ctx.Fail(std::string(jv::kExpectColor) + ", got " + jv::Describe(value));
            m->color = *c;
        } else if (key == "mainTexture") {
            // Goes through the context's loader for Texture, so a material takes the same forms as
            // any texture value: a file name or an object. Null leaves the material's default in
            // place.
            if (!value.is_null()) m->mainTexture = ctx.Load<Texture>(value, {});
        } else if (key == "mainTextureScale" || key == "mainTextureOffset") {
            const auto v = jv::Vec2(value);
            if (!v) ctx.Fail(std::string(jv::kExpectVec2) + ", got " + jv::Describe(value));
            (key == "mainTextureScale" ? m->mainTextureScale : m->mainTextureOffset) = *v;
        } else {
            // OnlyKeys has already refused other keys, so only "floats", "ints" and "colors" get
            // here. A key newly added to that list needs its own branch above, or it would be read
            // as a set of colors.
            if (!value.is_object())
                ctx.Fail("expected an object of {\"_Property\": value}, got " + jv::Describe(value));
            for (const auto& [prop, pv] : value.items()) {
                // Nested in the outer At, so a bad value is placed under both its group and its
                // property, such as "floats" and then "_Gloss". Property names themselves are not
                // checked.
                At inner(ctx, prop);
                if (key == "floats") {
                    const auto f = jv::Float(pv);
                    if (!f) ctx.Fail("expected a number, got " + jv::Describe(pv));
                    m->SetFloat(prop, *f);
                } else if (key == "ints") {
                    const auto i = jv::Int(pv);
                    if (!i) ctx.Fail("expected a whole number, got " + jv::Describe(pv));
                    m->SetInt(prop, *i);
                } else {
                    const auto c = jv::Color(pv);
                    if (!c) ctx.Fail(std::string(jv::kExpectColor) + ", got " + jv::Describe(pv));
                    m->SetColor(prop, *c);
                }
            }
        }
    }
    return m;
}

std::shared_ptr<Material> LoadMaterial(const json& v, AssetLoadContext& ctx) {
    if (v.is_string()) {
        const std::string file = WithExtension(v.get<std::string>(), ".json");
        JsonFile f(ctx, file);
        return MaterialFromObject(f.json(), ctx, std::filesystem::path(file).stem().string());
    }
    return MaterialFromObject(v, ctx, {});
}

// Finds the PNG file and reads it. An AssetLoadError is turned into a failure of the context,
// which adds the name as the scene wrote it and the place of the reference.
std::shared_ptr<Texture> ImageAt(const std::string& relative, AssetLoadContext& ctx) {
    const std::filesystem::path file = ctx.File(relative, {".png"});
    try {
        // The qualifier is needed: a plain LoadTexture would find the JSON loader declared above,
        // which takes other arguments.
        return engine::LoadTexture(file.string());
    } catch (const AssetLoadError& e) {
        ctx.Fail("'" + relative + "' is not a readable PNG image (" + e.what() + ")");
    }
    return nullptr;
}

// Handles three forms: a file name, an object with "file", and a blank texture described by its
// size. When "file" is present it must be the only key, so a size or color beside it is an error
// and not silently ignored.
std::shared_ptr<Texture> LoadTexture(const json& v, AssetLoadContext& ctx) {
    if (v.is_string()) return ImageAt(v.get<std::string>(), ctx);
    if (!v.is_object()) {
        ctx.Fail("expected a PNG file name, {\"file\": ...} or {\"width\": w, \"height\": h, \"color\": c}, got " +
                 jv::Describe(v));
    }
    if (const auto it = v.find("file"); it != v.end()) {
        OnlyKeys(v, ctx, {"file"}, "an image texture");
        At at(ctx, "file");
        if (!it->is_string()) ctx.Fail("expected a PNG file name, got " + jv::Describe(*it));
        return ImageAt(it->get<std::string>(), ctx);
    }
    // A blank texture that the game draws into (the cleanable surface).
    OnlyKeys(v, ctx, {"name", "width", "height", "color"}, "a blank texture");
    auto texture = std::make_shared<Texture>();
    int size[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const char* key = k == 0 ? "width" : "height";
        At at(ctx, key);
        const auto it = v.find(key);
        // A missing key and a value that is not a whole number both become 0, so the range check
        // below rejects them with the same message as a size out of range.
        const int n = it != v.end() ? jv::Int(*it).value_or(0) : 0;
        if (n < 1 || n > 4096) ctx.Fail("expected a size from 1 to 4096 pixels");
        size[k] = n;
    }
    texture->Resize(size[0], size[1]);
    // Without a "color" the texture is filled with Clear.
    core::Rgba color = core::Rgba::Clear();
    if (const auto it = v.find("color"); it != v.end()) {
        At at(ctx, "color");
        const auto c = jv::Color(*it);
        if (!c) ctx.Fail(std::string(jv::kExpectColor) + ", got " + jv::Describe(*it));
        color = *c;
    }
    if (const auto it = v.find("name"); it != v.end() && it->is_string()) texture->name = it->get<std::string>();
    for (int y = 0; y < size[1]; ++y) {
        for (int x = 0; x < size[0]; ++x) texture->SetPixel(x, y, color);
    }
    // Called once, after the last SetPixel, so that the whole fill is applied together.
    texture->Apply();
    return texture;
}

std::shared_ptr<TextAsset> LoadText(const json& v, AssetLoadContext& ctx) {
    if (!v.is_string()) ctx.Fail("expected a text resource path such as \"TextFiles/names\", got " + jv::Describe(v));
    const std::filesystem::path file = ctx.File(v.get<std::string>(), {".txt", ".json", ".csv"});
    std::error_code error;
    std::optional<std::string> read = core::ReadFileText(file, error);
    if (!read) ctx.Fail("'" + file.string() + "' cannot be read");
    auto text = std::make_shared<TextAsset>();
    text->name = file.stem().string();
    text->text = std::move(*read);
    return text;
}

// Wraps a typed loader in the common signature that returns shared_ptr<void>. The converted
// pointer still destroys the object as a T, but the static type is lost, so a reader must cast it
// back to exactly T.
template <class T> AssetTypes::Loader Erase(std::shared_ptr<T> (*load)(const json&, AssetLoadContext&)) {
    return [load](const json& v, AssetLoadContext& ctx) -> std::shared_ptr<void> { return load(v, ctx); };
}

}  // namespace

// Passes each built-in type to insert as its type key, its name and its loader. The typeid and the
// loader of a row must belong to the same class: after Erase the compiler can no longer tell a
// mismatch.
void RegisterBuiltinAssetTypes(void (*insert)(std::type_index, std::string, AssetTypes::Loader)) {
    insert(typeid(Mesh), "Mesh", Erase(&LoadMesh));
    insert(typeid(Material), "Material", Erase(&LoadMaterial));
    insert(typeid(Texture), "Texture", Erase(&LoadTexture));
    insert(typeid(TextAsset), "TextAsset", Erase(&LoadText));
}

}  // namespace engine::detail
