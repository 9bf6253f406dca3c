#include "engine/scene/TemplateLibrary.h"

#include <algorithm>
#include <filesystem>

#include "engine/Runtime.h"
#include "engine/Scene.h"

namespace engine::detail {

TemplateLibrary::TemplateLibrary(LoadContext& ctx, Runtime& runtime) : ctx_(ctx), runtime_(runtime) {}

TemplateLibrary::~TemplateLibrary() = default;

const TemplateLibrary::Entry* TemplateLibrary::Get(std::string_view path, const Place& from) {
    std::string name(path);
    if (std::filesystem::path(name).extension().empty()) name += ".json";
    const SourceFile* file = ctx_.LoadJson(name, from);
    if (file == nullptr) return nullptr;
    if (const auto found = std::find(reading_.begin(), reading_.end(), file->display); found != reading_.end()) {
        // A template whose fields name itself, directly or through others: each copy would
        // make another (a pool of itself), without end.
        std::string chain;
        for (auto it = found; it != reading_.end(); ++it) chain += *it + " → ";
        ctx_.Report(from, "template '" + file->display + "' is copied from within itself: " + chain + file->display);
        return nullptr;
    }
    if (const auto it = entries_.find(file->display); it != entries_.end()) {
        return it->second->root != nullptr ? it->second.get() : nullptr;
    }
    Entry& entry = *(entries_[file->display] = std::make_unique<Entry>());
    entry.tree = Expander(ctx_).Template(*file);
    if (!entry.tree) return nullptr;
    if (!scene_) {
        scene_ = std::make_unique<Scene>(runtime_, "templates");
        holder_ = &scene_->CreateObject("Templates");
        holder_->SetActive(false);
    }
    auto builder = std::make_unique<SceneBuilder>(ctx_, runtime_, *scene_, nullptr);
    // The entry has its root before any field is read, so templates may name each other.
    entry.root = &builder->Create(*entry.tree, holder_);
    SceneBuilder& b = *builder;
    builders_.push_back(std::move(builder));
    // Templates named while this one's fields are read are what its copies copy: a name
    // of one still being read closes a cycle.
    reading_.push_back(file->display);
    struct Done {
        std::vector<std::string>& reading;
        ~Done() { reading.pop_back(); }
    } done{reading_};
    b.ReadFields();
    return &entry;
}

void TemplateLibrary::Validate() {
    // Validating may build more templates (none expected), so walk by index.
    for (; validated_ < builders_.size(); ++validated_) builders_[validated_]->Validate();
}

}  // namespace engine::detail
