/*
 * Builds a fixed ring of inactive copies in Awake and serves them by a moving index. Spawn asks
 * CountSpawnIdx for a slot, then places and reactivates that copy; deactivating a copy is all it
 * takes to give it back. Auto spawning waits once, then loops over the same Spawn while _AutoSpawn
 * holds.
 */
#include "world/Pool.h"

#include <string>

#include "core/ConfigError.h"
#include "core/Log.h"
#include "engine/Instance.h"
#include "engine/scene/Instantiate.h"

namespace arena {

Pool* Pool::Instance() { return engine::Instance<Pool>::Get(); }

void Pool::Awake() { GenerateTemplatesPool(); }

void Pool::GenerateTemplatesPool() {
    if (_PoolSize <= 0 || _Template == nullptr) return;
    if (_PoolSize > kMaxPoolSize) {
        throw core::ConfigError("Pool size " + std::to_string(_PoolSize) + " is above the limit of " +
                                std::to_string(kMaxPoolSize));
    }
    _templatesPool.reserve(static_cast<std::size_t>(_PoolSize));
    for (int i = 0; i < _PoolSize; ++i) {
        engine::GameObject& copy = engine::Instantiate(*_Template, core::Vec3{}, core::Quat::Identity(), nullptr);
        _templatesPool.push_back(&copy);
        if (_ParentSpawnedObjects) copy.transform().SetParent(&transform(), true);
        copy.SetActive(false);
    }
}

void Pool::Start() {
    // Worked out once: later changes to _Rotation do not reach the spawns, and a Spawn before
    // Start uses the identity turn.
    _spawnAngle = _UseQuaternionIdentity ? core::Quat::Identity() : core::Quat::Euler(_Rotation);
    if (_AutoSpawn) StartAutoSpawning(_AutoSpawnPosition, _AutoSpawnInitDelay, _AutoSpawnDelay);
}

// Looks at each slot at most once, starting at the index. With 3 copies, index 2 and only copy 0
// free, it passes 2, returns 0 and leaves the index at 1.
int Pool::CountSpawnIdx() {
    const int n = static_cast<int>(_templatesPool.size());
    for (int i = 0; i < n; ++i) {
        const int looked = _nextTemplateIdx;
        const bool isFree = !_templatesPool[static_cast<std::size_t>(looked)]->activeInHierarchy();
        _nextTemplateIdx = (_nextTemplateIdx + 1) % n;
        if (isFree) return looked;
    }
    if (!_SpawnActiveGosIfNoAvailable || n == 0) return -1;
    // A full lap has brought the index back to where it began, so busy copies are reused in turn,
    // not the same one each time.
    const int reused = _nextTemplateIdx;
    _nextTemplateIdx = (_nextTemplateIdx + 1) % n;
    return reused;
}

engine::GameObject* Pool::Spawn(core::Vec3 position) {
    const int i = CountSpawnIdx();
    if (i < 0) {
        core::Log::Info("No free objects and can't use active ones. Returning null");
        return nullptr;
    }
    engine::GameObject* copy = _templatesPool[static_cast<std::size_t>(i)];
    // A reused copy is still active; switching it off first makes the activation below a real
    // change.
    copy->SetActive(false);
    copy->transform().SetPosition(position);
    copy->transform().SetRotation(_spawnAngle);
    copy->SetActive(true);
    return copy;
}

void Pool::StartAutoSpawning(core::Vec3 position, float initDelay, float delay) {
    // Ends any earlier spawn loop, so a restart does not leave two running.
    StopAllRoutines();
    _AutoSpawn = true;
    _AutoSpawnPosition = position;
    _AutoSpawnInitDelay = initDelay;
    _AutoSpawnDelay = delay;
    StartRoutine(AutoSpawnInitialDelay());
}

void Pool::StopAutoSpawning() {
    StopAllRoutines();
    _AutoSpawn = false;
}

engine::Routine Pool::AutoSpawnInitialDelay() {
    co_await engine::WaitSeconds{_AutoSpawnInitDelay};
    StartRoutine(SpawnDelayed());
}

engine::Routine Pool::SpawnDelayed() {
    while (_AutoSpawn) {
        // Spawning comes before the wait: an initial delay of 2 s and a delay of 1 s give copies
        // at about 2, 3 and 4 s.
        Spawn(_AutoSpawnPosition);
        co_await engine::WaitSeconds{_AutoSpawnDelay};
    }
}

void Pool::Validate(engine::ValidationContext& check) const {
    if (_PoolSize > 0 && _Template == nullptr)
        check.FieldProblem("_Template", "a pool with copies to make needs a template");
    if (_PoolSize > kMaxPoolSize) {
        check.FieldProblem("_PoolSize", "a pool makes at most " + std::to_string(kMaxPoolSize) + " copies, not " +
                                            std::to_string(_PoolSize));
    }
}

}  // namespace arena
