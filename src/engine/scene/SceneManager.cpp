#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <stdexcept>

#include "core/Notice.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoader.h"

namespace engine {
namespace {
SceneManager* gCurrent = nullptr;
}  // namespace

SceneManager::SceneManager(Runtime& runtime, std::filesystem::path assetsRoot, SceneManagerOptions options)
    : runtime_(runtime),
      assetsRoot_(assetsRoot.empty() ? Resources::AssetsRoot() : std::move(assetsRoot)),
      options_(options),
      buildList_(BuildList::Load(assetsRoot_)) {
    if (gCurrent != nullptr) throw std::logic_error("SceneManager: only one may exist at a time");
    // Zero or less counts as 1, which loads at the first frame end after the request.
    options_.loadFrames = std::max(options_.loadFrames, 1);
    runtime_.AddSystem(*this);
    // Set last, so a constructor that throws earlier does not leave the pointer on an object that
    // was never finished.
    gCurrent = this;
}

// The flag goes up before the members are destroyed: the future of std::async blocks in its
// destructor until the parse returns, so raising it first keeps that wait short.
SceneManager::Pending::~Pending() { cancel->store(true, std::memory_order_relaxed); }

SceneManager::~SceneManager() {
    pending_.reset();  // stops a parse still running and waits for it
    // The scene we built points into templates we own: unload it while they exist.
    if (current_ && runtime_.hasScene() && !runtime_.inFrame()) runtime_.LoadScene("", nullptr);
    runtime_.RemoveSystem(*this);
    gCurrent = nullptr;
}

SceneManager& SceneManager::Current() {
    if (gCurrent == nullptr) throw std::logic_error("SceneManager::Current: no scene manager exists");
    return *gCurrent;
}

bool SceneManager::HasCurrent() { return gCurrent != nullptr; }

std::filesystem::path SceneManager::ScenePath(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        throw SceneLoadError({{BuildList::kFileName, "/scenes",
                               "there is no scene at build index " + std::to_string(buildIndex) + " (the list has " +
                                   std::to_string(buildList_.scenes.size()) + ")"}});
    }
    return assetsRoot_ / buildList_.scenes[static_cast<std::size_t>(buildIndex)];
}

Scene& SceneManager::LoadScene(int buildIndex) { return LoadSceneFile(ScenePath(buildIndex), buildIndex); }

Scene& SceneManager::LoadSceneFile(const std::filesystem::path& file, int buildIndex) {
    if (runtime_.inFrame()) throw std::logic_error("SceneManager::LoadScene inside a frame: use LoadSceneAsync");
    auto prepared = PreparedScene::Parse(file, assetsRoot_);
    prepared->Check(runtime_, false, current_.get());
    prepared->ThrowIfFailed();
    checked_[file] = prepared->filesRead();
    return Apply(std::move(prepared), buildIndex);
}

Scene& SceneManager::Apply(std::shared_ptr<PreparedScene> prepared, int buildIndex) {
    const std::string name = prepared->name();
    return runtime_.LoadScene(
        name,
        [this, prepared](Scene& s) {
            prepared->Build(s);
            built_ = prepared;
        },
        buildIndex);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex_ = buildIndex;
    std::filesystem::path file;
    try {
        file = ScenePath(buildIndex);
    } catch (const SceneLoadError& e) {
        // Returns before pending_ is touched, so a bad index leaves an earlier request counting
        // down.
        Fail(*op, e.what());
        return op;
    }
    if (pending_) {
        // Replaced, not failed: nothing the player needs to hear of.
        pending_->op->failed_ = true;
        pending_->op->error_ = "replaced by a load of build index " + std::to_string(buildIndex);
    }
    // Destroys the replaced request here, which can wait briefly for its worker to notice the
    // flag.
    pending_ = std::make_unique<Pending>();
    pending_->op = op;
    pending_->file = file;
    pending_->framesLeft = options_.loadFrames;
    // FilesUnchanged comes last, so the files are looked at only when the path already matches and
    // the scene had no problems.
    if (options_.reuseUnchangedScene && current_ && current_->path() == file && current_->ok() &&
        current_->FilesUnchanged()) {
        pending_->reused = current_;
    } else if (options_.parseOnWorkerThread) {
        // Captures copies and not this; sharing the flag keeps it valid for the raw pointer Parse
        // is given.
        pending_->parsing = std::async(std::launch::async, [file, root = assetsRoot_, cancel = pending_->cancel] {
            return PreparedScene::Parse(file, root, cancel.get());
        });
    }
    return op;
}

void SceneManager::OnFrameEnd() {
    if (!pending_) return;
    Pending& p = *pending_;
    if (--p.framesLeft > 0) {
        const float total = static_cast<float>(options_.loadFrames);
        p.op->progress_ = 0.9f * (total - static_cast<float>(p.framesLeft)) / total;
        return;
    }
    std::unique_ptr<Pending> done = std::move(pending_);
    std::shared_ptr<PreparedScene> prepared;
    bool checked = false;
    try {
        if (done->reused) {
            prepared = std::move(done->reused);  // checked when it was first loaded
            checked = true;
        } else {
            prepared = done->parsing.valid() ? done->parsing.get() : PreparedScene::Parse(done->file, assetsRoot_);
            const auto earlier = checked_.find(done->file);
            if (options_.reuseUnchangedScene && earlier != checked_.end() && prepared->CheckedAs(earlier->second)) {
                checked = true;  // built without a throw-away copy first: its files passed as they are
            } else {
                checked = prepared->Check(runtime_, false, current_.get());
                if (checked) checked_[done->file] = prepared->filesRead();
            }
        }
    } catch (const std::exception& e) {
        // Whatever a file does to the loader, the load fails and the current scene goes on.
        Fail(*done->op, done->file.string() + ": " + e.what());
        return;
    }
    if (!checked) {
        std::string error;
        for (const LoadProblem& problem : prepared->problems()) {
            if (!error.empty()) error += '\n';
            error += problem.ToString();
        }
        Fail(*done->op, error);
        return;
    }
    done->op->progress_ = 0.9f;
    std::shared_ptr<AsyncOperation> op = done->op;
    runtime_.RequestScene(
        prepared->name(),
        [this, prepared, op](Scene& s) {
            prepared->Build(s, current_.get());
            built_ = prepared;
            builtFor_ = op;
        },
        op->buildIndex_);
}

// A scene not built by this manager finds built_ null, so current_ becomes null too and the next
// request has nothing to reuse.
void SceneManager::OnSceneLoaded(Scene&) {
    // The scene before is unloaded by now, so what it was built from may go.
    current_ = std::move(built_);
    built_.reset();
    if (builtFor_) {
        builtFor_->done_ = true;
        builtFor_->progress_ = 1.0f;
        builtFor_.reset();
    }
}

void SceneManager::Fail(AsyncOperation& op, std::string error) {
    // done_ stays false after a failure, so code that polls must look at failed() as well.
    op.failed_ = true;
    op.error_ = std::move(error);
    core::Notice::Post("Scene load of build index " + std::to_string(op.buildIndex_) +
                       " failed; the current scene goes on:\n" + op.error_);
}

}  // namespace engine
