#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include "engine/scene/Json.h"
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/ComponentType.h"

namespace engine {

/// What an asset loader may ask of the load it runs in. Errors go through `Fail`, which names
/// the file and the place in it; a loader never needs to catch anything.
class AssetLoadContext {
public:
    virtual ~AssetLoadContext() = default;

    /// Reports `message` at the current place and abandons this asset (throws).
    [[noreturn]] virtual void Fail(std::string_view message) = 0;
    /// The file at `relative` under the assets folder; when it has no extension, the first of
    /// `extensions` that exists is added. Fails when the file is missing or the path leaves
    /// the assets folder.
    virtual std::filesystem::path File(std::string_view relative,
                                       std::initializer_list<std::string_view> extensions = {}) = 0;
    /// Loads the asset of class `type` that `value` describes, found under `key` of the value
    /// being loaded (a material's "mainTexture"); shared with every other use of the same file
    /// or the same JSON value in this load.
    virtual std::shared_ptr<void> LoadAsset(std::type_index type, const Json& value,
                                            std::string_view key) = 0;
    template <class T> std::shared_ptr<T> Load(const Json& value, std::string_view key) {
        return std::static_pointer_cast<T>(LoadAsset(typeid(T), value, key));
    }

    /// Moves the place of errors to `key` under the current value while alive.
    class At {
    public:
        At(AssetLoadContext& context, std::string_view key) : context_(context) { context_.PushKey(key); }
        ~At() { context_.Pop(); }
        At(const At&) = delete;
        At& operator=(const At&) = delete;

    private:
        AssetLoadContext& context_;
    };
    /// Parses a JSON file under the assets folder (once per load) and moves the place of errors
    /// into it while alive.
    class JsonFile {
    public:
        JsonFile(AssetLoadContext& context, std::string_view relative)
            : context_(context), json_(&context_.PushFile(relative)) {}
        ~JsonFile() { context_.Pop(); }
        JsonFile(const JsonFile&) = delete;
        JsonFile& operator=(const JsonFile&) = delete;
        const Json& json() const { return *json_; }

    private:
        AssetLoadContext& context_;
        const Json* json_;
    };

protected:
    virtual void PushKey(std::string_view key) = 0;
    virtual const Json& PushFile(std::string_view relative) = 0;
    virtual void Pop() = 0;
};

/// Loaders of the asset classes that fields can hold as std::shared_ptr<A>.
///
/// Built in: Mesh, Material, Texture and TextAsset (the formats are in docs/scene-format.md).
/// Another subsystem adds its own class (or replaces a built-in loader) once at start-up:
///
///     engine::AssetTypes::Register<Sprite>([](const Json& v, engine::AssetLoadContext& ctx) { ... });
///
/// A loader turns one JSON value (a string naming a file, or an object) into a new asset. It
/// may run on a worker thread, so it touches nothing but its arguments.
class AssetTypes {
public:
    using Loader = std::function<std::shared_ptr<void>(const Json& value, AssetLoadContext& ctx)>;

    struct Entry {
        std::string name;  ///< the class name, for messages
        Loader load;
    };

    template <class T, class F> static void Register(F loader) {
        RegisterErased(typeid(T), ShortTypeName(typeid(T)),
                       [loader](const Json& v, AssetLoadContext& ctx) -> std::shared_ptr<void> {
                           return std::shared_ptr<T>(loader(v, ctx));
                       });
    }
    static void RegisterErased(std::type_index type, std::string name, Loader loader);
    /// The loader for `type`, or null.
    static const Entry* Find(std::type_index type);
};

}  // namespace engine
