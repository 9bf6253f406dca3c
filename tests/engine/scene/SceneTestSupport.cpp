/*
 * Gives the scene tests components that record their own lifecycle calls, Linker in its own fields
 * and Sentinel in one static log shared by its instances, plus a temporary copy of the fixture
 * assets that a test may add to.
 */
#include "SceneTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/scene/ComponentRegistry.h"

namespace scene_test {

namespace {
// Not reset between tests, so compare awakeOrder values with each other, not with fixed numbers.
int gAwakeCounter = 0;
}

void Linker::Awake() {
    childAtAwake = _Child;
    awakeOrder = gAwakeCounter++;
    events.push_back("Awake");
}

void Linker::OnEnable() { events.push_back("OnEnable"); }

void Sentinel::Awake() {
    log.push_back(_Name + ".Awake");
    subscription = OnPing.Subscribe([this] { log.push_back(_Name + ".Ping"); }, this);
}

void Sentinel::OnDestroy() {
    log.push_back(_Name + ".OnDestroy");
    // The subscribed lambda captures this, so it must not outlive the component.
    OnPing.UnsubscribeAll(this);
}

void NeedsModel::Validate(engine::ValidationContext& check) const {
    if (gameObject().transform().Find("Model") == nullptr) check.Problem("needs a child named Model");
    if (_Rows != 4) check.FieldProblem("_Rows", "a board has 4 rows, not " + std::to_string(_Rows));
}

void RegisterTestComponents() {
    engine::ComponentRegistry::Register<Target>();
    engine::ComponentRegistry::Register<Everything>();
    engine::ComponentRegistry::Register<Linker>();
    engine::ComponentRegistry::Register<Sentinel>();
    engine::ComponentRegistry::Register<NeedsModel>();
}

std::filesystem::path DataDir() { return ARENA_SCENE_TEST_DATA; }

TempAssets::TempAssets() : root_(folder_.path()) {
    std::filesystem::copy(DataDir(), root_, std::filesystem::copy_options::recursive);
}

std::filesystem::path TempAssets::Write(std::string_view relative, std::string_view text) const {
    const std::filesystem::path path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

}  // namespace scene_test
