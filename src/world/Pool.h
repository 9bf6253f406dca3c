#pragma once

#include <vector>

#include "core/Quat.h"
#include "core/Vec3.h"
#include "engine/Component.h"
#include "engine/scene/ValidationContext.h"

namespace arena {

/// Makes `_PoolSize` inactive copies of one template on creation and hands them out: a copy
/// is free while it is not active in the hierarchy. Never creates or destroys a copy later.
class Pool : public engine::Component {
public:
    static Pool* Instance();

    engine::GameObject* _Template = nullptr;
    int _PoolSize = 5;
    bool _ParentSpawnedObjects = true;
    core::Vec3 _Rotation{};
    bool _UseQuaternionIdentity = false;
    bool _AutoSpawn = false;
    core::Vec3 _AutoSpawnPosition{};
    float _AutoSpawnInitDelay = 0.0f;
    float _AutoSpawnDelay = 1.0f;
    bool _SpawnActiveGosIfNoAvailable = true;

    /// The most copies a pool makes: beyond it, making them stalls the scene load.
    static constexpr int kMaxPoolSize = 1000;

    void Awake();
    void Start();

    /// A free copy (or, when allowed, the next busy one) placed at `position` with the pool's
    /// rotation and freshly activated; null when none may be handed out.
    engine::GameObject* Spawn(core::Vec3 position);
    void StartAutoSpawning(core::Vec3 position, float initDelay, float delay);
    void StopAutoSpawning();

    const std::vector<engine::GameObject*>& copies() const { return _templatesPool; }
    int nextIndex() const { return _nextTemplateIdx; }
    void SetNextIndex(int index) { _nextTemplateIdx = index; }

    /// Scene layout rules, checked by `arena check`.
    void Validate(engine::ValidationContext& check) const;
    template <class V> static void Fields(V& v) {
        v("_Template", &Pool::_Template);
        v("_PoolSize", &Pool::_PoolSize);
        v("_ParentSpawnedObjects", &Pool::_ParentSpawnedObjects);
        v("_Rotation", &Pool::_Rotation);
        v("_UseQuaternionIdentity", &Pool::_UseQuaternionIdentity);
        v("_AutoSpawn", &Pool::_AutoSpawn);
        v("_AutoSpawnPosition", &Pool::_AutoSpawnPosition);
        v("_AutoSpawnInitDelay", &Pool::_AutoSpawnInitDelay);
        v("_AutoSpawnDelay", &Pool::_AutoSpawnDelay);
        v("_SpawnActiveGosIfNoAvailable", &Pool::_SpawnActiveGosIfNoAvailable);
    }

private:
    void GenerateTemplatesPool();
    int CountSpawnIdx();
    engine::Routine AutoSpawnInitialDelay();
    engine::Routine SpawnDelayed();

    std::vector<engine::GameObject*> _templatesPool;
    int _nextTemplateIdx = 0;
    core::Quat _spawnAngle = core::Quat::Identity();
};

}  // namespace arena
