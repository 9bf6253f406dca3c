#include "engine/scene/SceneLoader.h"

#include <algorithm>

#include "core/Notice.h"
#include "engine/Scene.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/TemplateLibrary.h"

namespace engine {

namespace {

// The previous load's assets, on offer to `context` while alive.
class Offer {
public:
    Offer(detail::LoadContext& context, const detail::LoadContext* previous) : context_(context) {
        if (previous != &context) context_.TakeAssetsFrom(previous);
    }
    ~Offer() { context_.TakeAssetsFrom(nullptr); }
    Offer(const Offer&) = delete;
    Offer& operator=(const Offer&) = delete;

private:
    detail::LoadContext& context_;
};

}  // namespace

PreparedScene::PreparedScene() = default;
PreparedScene::~PreparedScene() = default;

std::shared_ptr<PreparedScene> PreparedScene::Parse(const std::filesystem::path& file,
                                                    const std::filesystem::path& assetsRoot,
                                                    const std::atomic<bool>* cancel) {
    std::shared_ptr<PreparedScene> p(new PreparedScene());
    p->context_ = std::make_shared<detail::LoadContext>(assetsRoot);
    // Only the parse may be cancelled: the flag's owner may be gone by the check and build.
    p->context_->SetCancelFlag(cancel);
    struct Uncancel {
        detail::LoadContext& context;
        ~Uncancel() { context.SetCancelFlag(nullptr); }
    } uncancel{*p->context_};
    p->path_ = file;
    p->display_ = p->context_->DisplayName(file);
    p->name_ = file.stem().string();
    // The files and the tree read from them stay together for as long as the scene lives.
    const JsonArena::Scope arena(p->context_->arena());
    const detail::SourceFile* source = p->context_->LoadJsonPath(file);
    if (source == nullptr) return p;
    detail::Expander expand(*p->context_);
    if (source->doc.is_object() && source->doc.contains("objects")) {
        p->tree_ = expand.Scene(*source);
        if (p->tree_) p->name_ = p->tree_->name;
    } else {
        // A template file on its own: a scene of that one object.
        p->tree_ = std::make_unique<detail::SceneTree>();
        p->tree_->name = p->name_;
        p->tree_->file = source;
        if (auto root = expand.Template(*source)) p->tree_->roots.push_back(std::move(root));
    }
    return p;
}

bool PreparedScene::ok() const { return context_->problems().empty(); }

const std::vector<LoadProblem>& PreparedScene::problems() const { return context_->problems(); }

bool PreparedScene::FilesUnchanged() const { return context_->FilesUnchanged(); }

const std::vector<FileStamp>& PreparedScene::filesRead() const { return context_->filesRead(); }

bool PreparedScene::CheckedAs(const std::vector<FileStamp>& checked) const {
    if (!tree_ || !ok()) return false;
    for (const FileStamp& read : context_->filesRead()) {
        if (std::find(checked.begin(), checked.end(), read) == checked.end()) return false;
    }
    return StillAsStamped(checked);
}

void PreparedScene::ThrowIfFailed() const {
    if (!ok()) throw SceneLoadError(context_->problems());
}

bool PreparedScene::Check(Runtime& runtime, bool validate, const PreparedScene* previous) {
    // Built even after parse problems, so that one run reports everything that is wrong.
    if (!tree_) return false;
    {
        // The check loads every asset (the build then finds them cached); the previous
        // load's are on offer while it runs.
        const Offer offer(*context_, previous != nullptr ? previous->context_.get() : nullptr);
        Scene scratch(runtime, name_ + " (check)");
        // The batch is never closed: nothing built here wakes, and the scene is dropped whole.
        scratch.BeginBuild();
        detail::SceneBuilder builder(*context_, runtime, scratch, tree_.get());
        for (const auto& root : tree_->roots) builder.Create(*root, nullptr);
        builder.ReadFields();
        if (validate) {
            builder.Validate();
            if (detail::TemplateLibrary* t = context_->templatesIfMade()) t->Validate();
        }
    }
    return ok();
}

void PreparedScene::Build(Scene& scene, const PreparedScene* previous) {
    if (!tree_) return;
    const Offer offer(*context_, previous != nullptr ? previous->context_.get() : nullptr);
    const std::size_t before = context_->problems().size();
    detail::SceneBuilder builder(*context_, scene.runtime(), scene, tree_.get());
    for (const auto& root : tree_->roots) builder.Create(*root, nullptr);
    builder.ReadFields();
    const auto& problems = context_->problems();
    for (std::size_t i = before; i < problems.size(); ++i) core::Notice::Post(problems[i].ToString());
}

Runtime::SceneBuilder PreparedScene::Builder() {
    return [self = shared_from_this()](Scene& scene) { self->Build(scene); };
}

std::shared_ptr<PreparedScene> LoadSceneFile(Runtime& runtime, const std::filesystem::path& file,
                                             const std::filesystem::path& assetsRoot, int buildIndex) {
    auto prepared = PreparedScene::Parse(file, assetsRoot);
    prepared->ThrowIfFailed();
    prepared->Check(runtime);
    prepared->ThrowIfFailed();
    runtime.LoadScene(prepared->name(), prepared->Builder(), buildIndex);
    return prepared;
}

}  // namespace engine
