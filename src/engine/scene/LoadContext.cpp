#include "engine/scene/LoadContext.h"

#include <algorithm>
#include <system_error>

#include "core/FileText.h"
#include "engine/scene/JsonValues.h"
#include "engine/scene/TemplateLibrary.h"

namespace engine::detail {
namespace {

constexpr int kMaxJsonDepth = 256;
// TooDeep and Cancelled are thrown from the parser callback to leave Json::parse early. They are
// no Json::exception, so Parse can tell them from the library's own errors.
struct TooDeep {};
struct Cancelled {};
constexpr std::string_view kCancelled = "the load was cancelled";

// The "file:" and "json:" prefixes keep the two sorts of key from ever meeting.
std::string CacheKey(const Json& value) {
    // A file is the same asset wherever it is named; an inline value is one asset per place in
    // its file (a template placed 28 times shares its inline material, as a template should).
    if (value.is_string()) return "file:" + value.get<std::string>();
    // The address stands for the value, so an inline value must stay alive and unmoved while the
    // cache is in use. Documents in files_ do, because the map holds them by pointer.
    return "json:" + std::to_string(reinterpret_cast<std::uintptr_t>(&value));
}

// nlohmann's message is "[json.exception.parse_error.101] parse error at line 3, column 5: what";
// the place goes into the place column and the rest stays.
std::pair<std::string, std::string> SplitParseError(const Json::parse_error& e, const std::string& text) {
    // e.byte counts from 1 and the loop takes in the offending byte itself, so the column starts
    // at 0: an error at byte 3 of the first line gives column 3. If the last byte counted is a
    // newline, column is 0 and is shown as 1. Columns count bytes, so a UTF-8 letter may take
    // several.
    std::size_t line = 1, column = 0;
    for (std::size_t i = 0; i < e.byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    std::string message = e.what();
    // Cuts after the first ": " that follows the library's own column number; a message of another
    // form is kept whole.
    if (const auto at = message.find("column "); at != std::string::npos) {
        if (const auto colon = message.find(": ", at); colon != std::string::npos) message = message.substr(colon + 2);
    }
    return {"line " + std::to_string(line) + ", column " + std::to_string(column == 0 ? 1 : column),
            "malformed JSON: " + message};
}

// "[json.exception.out_of_range.406] number overflow parsing '1e999'" → the text after "] ".
std::string WithoutPrefix(std::string_view message) {
    const auto close = message.find("] ");
    return std::string(close == std::string_view::npos ? message : message.substr(close + 2));
}

// "line L, column C" of the quoted token of `message` in `text`, else "/".
std::string PlaceOfToken(std::string_view message, const std::string& text) {
    const auto open = message.find('\'');
    const auto close = message.rfind('\'');
    // Rejects a message without quotes, with a single quote or with nothing between them. Taking
    // the first and the last quote keeps a token that itself holds a quote in one piece.
    if (open == std::string_view::npos || close <= open + 1) return "/";
    const auto at = text.find(message.substr(open + 1, close - open - 1));
    if (at == std::string::npos) return "/";
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

// Escaping keeps a key with a slash as one step of the pointer: "/objects" with key "a/b" becomes
// "/objects/a~1b".
Place Place::Child(std::string_view key) const {
    Place child{file, pointer};
    child.pointer.append("/").append(json_values::PointerKey(key));
    return child;
}

Place Place::Child(std::size_t index) const {
    Place child{file, pointer};
    child.pointer.append("/").append(std::to_string(index));
    return child;
}

LoadContext::LoadContext(std::filesystem::path assetsRoot) : assetsRoot_(std::move(assetsRoot)) {}

LoadContext::~LoadContext() = default;

void LoadContext::Report(const Place& place, std::string message) {
    // A place without a file, as Fail passes when no place is on the stack, is shown as "?".
    problems_.push_back({place.file ? place.file->display : std::string("?"), std::string(place.pointer), std::move(message)});
}

void LoadContext::Report(std::string file, std::string place, std::string message) {
    problems_.push_back({std::move(file), std::move(place), std::move(message)});
}

std::string LoadContext::DisplayName(const std::filesystem::path& file) const {
    std::error_code ec;
    // weakly_canonical also accepts a path whose last parts do not exist, so a missing file can
    // still be named in a message.
    const std::filesystem::path abs = std::filesystem::weakly_canonical(file, ec);
    const std::filesystem::path root = std::filesystem::weakly_canonical(assetsRoot_, ec);
    const std::filesystem::path rel = abs.lexically_relative(root);
    // The relative path is empty when the two paths have no common base, and begins with ".." when
    // the file lies outside; both fall back to the path as given. The empty test must come first,
    // as begin() of an empty path has nothing to read.
    if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
    return file.string();
}

std::optional<std::filesystem::path> LoadContext::Resolve(std::string_view relative, std::string& error) const {
    if (relative.empty()) {
        error = "empty file name";
        return std::nullopt;
    }
    std::filesystem::path p{std::string(relative)};
    // Joining an absolute path to assetsRoot_ with "/" would drop the root, so it has to be
    // refused before that.
    if (p.is_absolute()) {
        error = "'" + std::string(relative) + "' is an absolute path; files are named relative to the assets folder";
        return std::nullopt;
    }
    // Normalising first lets "a/../b.json" pass as "b.json", while "a/../../b.json" becomes
    // "../b.json" and is refused. This works on the text of the path alone and does not look at
    // the disk.
    p = p.lexically_normal();
    if (p.empty() || *p.begin() == "..") {
        error = "'" + std::string(relative) + "' leaves the assets folder";
        return std::nullopt;
    }
    return assetsRoot_ / p;
}

void LoadContext::Stamp(const std::filesystem::path& path) {
    const FileStamp* stamp = nullptr;
    for (const FileStamp& s : stamps_) {
        if (s.path == path) {
            stamp = &s;
            break;
        }
    }
    if (stamp == nullptr) stamp = &stamps_.emplace_back(FileStamp::Of(path));
    // The asset being loaded is made from this file: another load may take it only while the
    // file is as it is now.
    if (!loading_.empty()) {
        std::vector<FileStamp>& files = loading_.back()->files;
        if (std::find(files.begin(), files.end(), *stamp) == files.end()) files.push_back(*stamp);
    }
}

bool LoadContext::StillAsRead(const FileStamp& stamp) {
    for (const FileStamp& s : stamps_) {
        if (s.path == stamp.path) return s == stamp;
    }
    FileStamp now = FileStamp::Of(stamp.path);
    if (!(now == stamp)) return false;
    stamps_.push_back(std::move(now));
    return true;
}

bool LoadContext::FilesUnchanged() const { return StillAsStamped(stamps_); }

const SourceFile* LoadContext::Parse(const std::filesystem::path& path, std::string display) {
    if (cancelled()) {
        Report(display, "/", std::string(kCancelled));
        files_[display] = nullptr;
        return nullptr;
    }
    Stamp(path);  // before reading: an edit while it is read shows as a change later
    std::error_code error;
    const std::optional<std::string> read = core::ReadFileText(path, error);
    if (!read) {
        Report(display, "/", "file cannot be read: " + error.message());
        files_[display] = nullptr;
        return nullptr;
    }
    const std::string& text = *read;
    auto file = std::make_unique<SourceFile>();
    file->display = display;
    file->path = path;
    try {
        const JsonArena::Scope arena(json_);
        // Comments are allowed: level designers annotate their files. Values nest at most
        // kMaxJsonDepth deep, so that no walk of them (copies, messages) runs out of stack.
        file->doc = Json::parse(
            text,
            [this](int depth, Json::parse_event_t event, Json&) {
                if (depth > kMaxJsonDepth) throw TooDeep{};
                if (event == Json::parse_event_t::object_end && cancelled()) throw Cancelled{};
                return true;
            },
            true, true);
    } catch (const Cancelled&) {
        Report(display, "/", std::string(kCancelled));
        files_[display] = nullptr;
        return nullptr;
    } catch (const TooDeep&) {
        Report(display, "/", "malformed JSON: values nest deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        files_[display] = nullptr;
        return nullptr;
    } catch (const Json::parse_error& e) {
        auto [place, message] = SplitParseError(e, text);
        Report(display, place, message);
        files_[display] = nullptr;
        return nullptr;
    } catch (const Json::exception& e) {
        // A number too large for a double (1e999) is no parse error to the library, and it
        // gives no position: name the place where the number's text first appears.
        Report(display, PlaceOfToken(e.what(), text), "malformed JSON: " + WithoutPrefix(e.what()));
        files_[display] = nullptr;
        return nullptr;
    }
    const SourceFile* out = file.get();
    files_[display] = std::move(file);
    return out;
}

const SourceFile* LoadContext::LoadJson(std::string_view relative, const Place& from) {
    std::string error;
    const auto path = Resolve(relative, error);
    if (!path) {
        Report(from, error);
        return nullptr;
    }
    std::string display = path->lexically_relative(assetsRoot_).generic_string();
    // The entry found may be null: that file failed before and was reported then. Resolve has
    // normalised the path, so "a/../b.json" and "b.json" share an entry.
    if (const auto it = files_.find(display); it != files_.end()) return it->second.get();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*path, ec)) {
        // Stamped although missing, so that FilesUnchanged notices when the file appears.
        Stamp(*path);
        Report(from, "file '" + display + "' not found in the assets folder " + assetsRoot_.string());
        files_[display] = nullptr;
        return nullptr;
    }
    return Parse(*path, std::move(display));
}

const SourceFile* LoadContext::LoadJsonPath(const std::filesystem::path& path) {
    std::string display = DisplayName(path);
    if (const auto it = files_.find(display); it != files_.end()) return it->second.get();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Report(display, "/", "file not found");
        files_[display] = nullptr;
        return nullptr;
    }
    return Parse(path, display);
}

std::shared_ptr<void> LoadContext::LoadAssetAt(std::type_index type, std::string_view typeName,
                                               const Json& value, const Place& place) {
    // Fail reads the top of places_, so the place must stay pushed while LoadCached runs. Reported
    // is caught before the pop, which keeps the stack balanced after a failure too.
    places_.push_back(place);
    std::shared_ptr<void> asset;
    try {
        asset = LoadCached(type, typeName, value);
    } catch (const Reported&) {
        asset = nullptr;
    }
    places_.pop_back();
    return asset;
}

std::shared_ptr<void> LoadContext::LoadCached(std::type_index type, std::string_view typeName,
                                              const Json& value) {
    const AssetKey key = std::make_pair(type, CacheKey(value));
    if (!loading_.empty()) loading_.back()->uses.push_back(key);
    if (const auto it = assets_.find(key); it != assets_.end()) {
        if (it->second.loading) Fail("the asset refers to itself");
        if (it->second.failed) throw Reported{};
        return it->second.asset;
    }
    // A file name is the same asset in every load; a value written in a file is known to the
    // next load by its file and place.
    const bool named = value.is_string();
    std::string place;
    if (!named && !places_.empty() && places_.back().file != nullptr) {
        const Place& at = places_.back();
        place.append("at:").append(at.file->display).append("#").append(at.pointer.data(), at.pointer.size());
    }
    if (!offered_.empty() && (named || !place.empty())) {
        if (auto taken = TakeOffered(key, named ? std::string_view(key.second) : std::string_view(place),
                                     named ? nullptr : &value)) {
            return taken;
        }
    }
    CachedAsset& entry = assets_[key];
    entry.failed = true;  // until the loader succeeds
    entry.loading = true;
    if (!named) entry.value = &value;
    entry.place = std::move(place);
    loading_.push_back(&entry);
    struct Done {
        std::map<AssetKey, CachedAsset>& assets;
        std::vector<CachedAsset*>& loading;
        const AssetKey& key;
        ~Done() {
            assets[key].loading = false;
            loading.pop_back();
        }
    } done{assets_, loading_, key};
    const AssetTypes::Entry* loader = AssetTypes::Find(type);
    if (loader == nullptr) Fail("no loader is registered for " + std::string(typeName));
    std::shared_ptr<void> asset;
    try {
        asset = loader->load(value, *this);
    } catch (const Reported&) {
        throw;
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    if (!asset) Fail("the " + loader->name + " loader made nothing of " + json_values::Describe(value));
    CachedAsset& loaded = assets_[key];
    loaded.asset = asset;
    loaded.failed = false;
    return asset;
}

namespace {

// The name by which loads know an asset: its file's, or the file and place of its value.
std::string_view LastingName(const std::string& key, const std::string& place) {
    return place.empty() ? std::string_view(key) : std::string_view(place);
}

bool IsFileKey(const std::string& key) { return key.starts_with("file:"); }

}  // namespace

void LoadContext::TakeAssetsFrom(const LoadContext* previous) {
    offered_.clear();
    if (previous == nullptr || previous->assetsRoot_ != assetsRoot_) {
        offered_.shrink_to_fit();
        return;
    }
    offered_.reserve(previous->assets_.size());
    for (const auto& [key, asset] : previous->assets_) {
        if (asset.failed || !asset.asset || (!IsFileKey(key.second) && asset.place.empty())) continue;
        offered_.emplace_back(&key, &asset);
    }
    std::sort(offered_.begin(), offered_.end(), [](const auto& a, const auto& b) {
        if (a.first->first != b.first->first) return a.first->first < b.first->first;
        return LastingName(a.first->second, a.second->place) < LastingName(b.first->second, b.second->place);
    });
}

const LoadContext::CachedAsset* LoadContext::Offered(std::type_index type, std::string_view lasting) const {
    const auto lastingOf = [](const auto& entry) { return LastingName(entry.first->second, entry.second->place); };
    const auto it = std::lower_bound(offered_.begin(), offered_.end(), std::make_pair(type, lasting),
                                     [&](const auto& entry, const std::pair<std::type_index, std::string_view>& want) {
                                         if (entry.first->first != want.first) return entry.first->first < want.first;
                                         return lastingOf(entry) < want.second;
                                     });
    if (it == offered_.end() || it->first->first != type || lastingOf(*it) != lasting) return nullptr;
    return it->second;
}

std::shared_ptr<void> LoadContext::TakeOffered(const AssetKey& key, std::string_view lasting, const Json* value) {
    const CachedAsset* offered = Offered(key.first, lasting);
    if (offered == nullptr) return nullptr;
    const CachedAsset& old = *offered;
    if (value != nullptr && (old.value == nullptr || *old.value != *value)) return nullptr;
    for (const FileStamp& file : old.files) {
        if (!StillAsRead(file)) return nullptr;
    }
    // What it holds of other assets must be this load's too: taken along, or the very same.
    for (const AssetKey& use : old.uses) {
        if (!IsFileKey(use.second)) return nullptr;  // a value inside its own: made again with it
        if (const auto own = assets_.find(use); own != assets_.end()) {
            const CachedAsset* same = Offered(use.first, use.second);
            if (same == nullptr || own->second.asset != same->asset) return nullptr;
        } else if (!TakeOffered(use, use.second, nullptr)) {
            return nullptr;
        }
    }
    CachedAsset& entry = assets_[key];
    entry.asset = old.asset;
    entry.value = value;
    entry.place = value != nullptr ? std::string(lasting) : std::string();
    entry.files = old.files;
    entry.uses = old.uses;
    return entry.asset;
}

TemplateLibrary& LoadContext::templates(Runtime& runtime) {
    // The library is bound to the runtime of the first call; later calls get the same library
    // whatever runtime they pass.
    if (!templates_) templates_ = std::make_unique<TemplateLibrary>(*this, runtime);
    return *templates_;
}

void LoadContext::Fail(std::string_view message) {
    Report(places_.empty() ? Place{} : places_.back(), std::string(message));
    throw Reported{};
}

std::filesystem::path LoadContext::File(std::string_view relative, std::initializer_list<std::string_view> extensions) {
    std::string error;
    const auto path = Resolve(relative, error);
    if (!path) Fail(error);
    std::error_code ec;
    // The extensions are tried in the order given and the first existing file wins: "wood" with
    // ".png" and ".jpg" looks for wood.png, then wood.jpg. A name that has an extension is taken
    // as it stands.
    if (!path->has_extension() && extensions.size() > 0) {
        std::string tried;
        for (std::string_view ext : extensions) {
            std::filesystem::path candidate = *path;
            candidate += std::string(ext);
            // Candidates that do not exist are stamped too, since a preferred one that appears
            // later would change the choice.
            Stamp(candidate);
            if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
            if (!tried.empty()) tried += ", ";
            tried += std::string(relative) + std::string(ext);
        }
        Fail("file '" + std::string(relative) + "' not found in the assets folder (looked for " + tried + ")");
    }
    Stamp(*path);
    if (!std::filesystem::is_regular_file(*path, ec))
        Fail("file '" + std::string(relative) + "' not found in the assets folder");
    return *path;
}

std::shared_ptr<void> LoadContext::LoadAsset(std::type_index type, const Json& value, std::string_view key) {
    At at(*this, key);
    // Unlike LoadAssetAt, this lets Reported through, so a nested asset that fails also ends the
    // loader that asked for it, unless that loader catches it. Without an entry the name is a
    // placeholder for the message LoadCached then reports.
    const AssetTypes::Entry* entry = AssetTypes::Find(type);
    return LoadCached(type, entry ? entry->name : std::string("this asset class"), value);
}

void LoadContext::PushKey(std::string_view key) {
    const Place top = places_.empty() ? Place{} : places_.back();
    // An empty key pushes a copy of the top, so that every PushKey is matched by one Pop.
    places_.push_back(key.empty() ? top : top.Child(key));
}

const Json& LoadContext::PushFile(std::string_view relative) {
    const SourceFile* f = LoadJson(relative, places_.empty() ? Place{} : places_.back());
    if (f == nullptr) throw Reported{};
    Stamp(f->path);  // read earlier in the load, it is still a file the asset is made from
    places_.push_back({f, ""});
    return f->doc;
}

void LoadContext::Pop() { places_.pop_back(); }

}  // namespace engine::detail
