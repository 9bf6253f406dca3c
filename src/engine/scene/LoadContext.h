#pragma once

// Internal to the scene loader: the state one load shares between reading files, expanding
// templates, loading assets and building objects.

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/scene/AssetTypes.h"
#include "engine/scene/FileStamp.h"
#include "engine/scene/LoadProblem.h"

namespace engine {
class Runtime;
}

namespace engine::detail {

class TemplateLibrary;

/// A parsed JSON file of the load.
struct SourceFile {
    std::string display;  ///< its name in messages: the path under the assets folder, or as given
    std::filesystem::path path;
    Json doc;
};

/// A place in a file: the file and a JSON pointer into it.
struct Place {
    const SourceFile* file = nullptr;
    JsonString pointer;

    Place Child(std::string_view key) const;
    Place Child(std::size_t index) const;
};

/// Thrown after a problem was reported, to abandon the item being read.
struct Reported {};

/// One load's files, asset cache, templates and problems. A load runs on one thread at a time:
/// parsing may happen on a worker, building always on the game loop.
class LoadContext final : public AssetLoadContext {
public:
    explicit LoadContext(std::filesystem::path assetsRoot);
    ~LoadContext() override;

    const std::filesystem::path& assetsRoot() const { return assetsRoot_; }
    /// Where the load's files are parsed to; whatever else is made in its scope must not
    /// outlive the context.
    JsonArena& arena() { return json_; }

    /// A flag another thread may raise to have the load give up early (nobody wants its
    /// result any more); null: the load always runs to its end.
    void SetCancelFlag(const std::atomic<bool>* flag) { cancel_ = flag; }
    bool cancelled() const { return cancel_ != nullptr && cancel_->load(std::memory_order_relaxed); }

    void Report(const Place& place, std::string message);
    void Report(std::string file, std::string place, std::string message);
    const std::vector<LoadProblem>& problems() const { return problems_; }
    std::vector<LoadProblem> TakeProblems() { return std::move(problems_); }

    /// The display name of a file: relative to the assets folder when inside it.
    std::string DisplayName(const std::filesystem::path& file) const;
    /// An assets-relative path made absolute; nullopt (with `error`) for an absolute path or
    /// one that climbs out of the assets folder with "..".
    std::optional<std::filesystem::path> Resolve(std::string_view relative, std::string& error) const;

    /// A JSON file named relative to the assets folder, parsed once per load. Null when it is
    /// missing (reported at `from`) or malformed (reported in the file, with line and column).
    const SourceFile* LoadJson(std::string_view relative, const Place& from);
    /// A JSON file named by its own path (the scene file handed to the loader).
    const SourceFile* LoadJsonPath(const std::filesystem::path& path);

    /// The asset of class `type` that `value` (at `place`) describes, shared by every use of
    /// the same file or JSON value in this load; null after reporting a problem.
    std::shared_ptr<void> LoadAssetAt(std::type_index type, std::string_view typeName, const Json& value,
                                      const Place& place);

    /// Whether every file this load has read (JSON and asset files alike) still has the time
    /// and size it had when read, and none that was missing has appeared.
    bool FilesUnchanged() const;
    /// Every file this load has read so far, as it was then.
    const std::vector<FileStamp>& filesRead() const { return stamps_; }

    /// While set, an asset this load needs is taken from `previous` (the load of the scene
    /// still playing) when that load made it from the same value at the same place and every
    /// file it was made from is unchanged, instead of being loaded again: a scene change then
    /// frees and remakes only the assets that differ. Null: every asset is loaded. Both loads
    /// run on the game loop while it is set.
    void TakeAssetsFrom(const LoadContext* previous);

    /// The template objects of this load; they live in their own scene of `runtime`.
    TemplateLibrary& templates(Runtime& runtime);
    TemplateLibrary* templatesIfMade() { return templates_.get(); }

    // AssetLoadContext
    [[noreturn]] void Fail(std::string_view message) override;
    std::filesystem::path File(std::string_view relative, std::initializer_list<std::string_view> extensions) override;
    std::shared_ptr<void> LoadAsset(std::type_index type, const Json& value, std::string_view key) override;

protected:
    void PushKey(std::string_view key) override;
    const Json& PushFile(std::string_view relative) override;
    void Pop() override;

private:
    using AssetKey = std::pair<std::type_index, std::string>;
    struct CachedAsset;
    std::shared_ptr<void> LoadCached(std::type_index type, std::string_view typeName, const Json& value);
    const CachedAsset* Offered(std::type_index type, std::string_view lasting) const;
    std::shared_ptr<void> TakeOffered(const AssetKey& key, std::string_view lasting, const Json* value);
    bool StillAsRead(const FileStamp& stamp);
    void Stamp(const std::filesystem::path& path);
    const SourceFile* Parse(const std::filesystem::path& path, std::string display);

    std::filesystem::path assetsRoot_;
    std::vector<LoadProblem> problems_;
    JsonArena json_;  // the parsed files' storage: declared before everything that points into it
    std::map<std::string, std::unique_ptr<SourceFile>, std::less<>> files_;  // null entry: failed once
    struct CachedAsset {
        std::shared_ptr<void> asset;
        bool failed = false;
        bool loading = false;  // its loader is running (a nested load of itself is a cycle)
        // What another load needs to know to take it: the value it was made from and, for
        // one written in a file, its file and JSON pointer (a file name is its own key); the
        // files its loader read itself and the assets it loaded in turn.
        const Json* value = nullptr;
        std::string place;
        std::vector<FileStamp> files;
        std::vector<AssetKey> uses;
    };
    std::map<AssetKey, CachedAsset> assets_;
    std::vector<CachedAsset*> loading_;  // the assets whose loaders are running, innermost last
    // The previous load's assets by type and lasting name (TakeAssetsFrom), sorted.
    std::vector<std::pair<const AssetKey*, const CachedAsset*>> offered_;
    std::vector<Place> places_;  // where asset loaders currently are
    std::unique_ptr<TemplateLibrary> templates_;
    const std::atomic<bool>* cancel_ = nullptr;
    std::vector<FileStamp> stamps_;  // every file looked at, as it was then
};

}  // namespace engine::detail
