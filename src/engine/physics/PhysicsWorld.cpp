// The physics scene as a runtime system. Its Bullet side, WorldImpl (PhysicsInternals.h), is
// spread over four files along its seams: WorldRecords.cpp (set-up, collision filtering and the
// records of colliders and bodies), WorldNotifications.cpp (what the components report),
// WorldFlush.cpp (joining, leaving and rebuilding) and WorldStep.cpp (transform sync, user
// velocities, the simulation and the write-back).
#include "engine/physics/PhysicsWorld.h"

#include <stdexcept>
#include <string>

#include "core/Log.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/physics/PhysicsInternals.h"

namespace engine {
namespace {
PhysicsWorld* gCurrent = nullptr;
}  // namespace

PhysicsWorld::PhysicsWorld(Runtime& runtime)
    : runtime_(&runtime), impl_(std::make_unique<physics_detail::WorldImpl>(runtime)) {
    if (gCurrent != nullptr) throw std::logic_error("PhysicsWorld: only one physics world may exist at a time");
    gCurrent = this;
    runtime.AddSystem(*this);
}

PhysicsWorld::~PhysicsWorld() {
    // The runtime may already be gone if it was declared after this world.
    if (Runtime::HasCurrent() && &Runtime::Current() == runtime_) runtime_->RemoveSystem(*this);
    impl_->Clear();
    gCurrent = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return gCurrent; }

core::Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }
void PhysicsWorld::SetGravity(core::Vec3 gravity) {
    if (!gravity.IsFinite()) {
        core::Log::Error("PhysicsWorld SetGravity: gravity is not finite; ignored");
        return;
    }
    impl_->gravity = gravity;
}
bool PhysicsWorld::queriesHitTriggers() const { return impl_->queriesHitTriggers; }
void PhysicsWorld::SetQueriesHitTriggers(bool hit) { impl_->queriesHitTriggers = hit; }

bool PhysicsWorld::Raycast(core::Vec3 origin, core::Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) {
    const bool withTriggers = triggers == QueryTriggerInteraction::UseGlobal
                                  ? impl_->queriesHitTriggers
                                  : triggers == QueryTriggerInteraction::Collide;
    return impl_->Raycast(origin, direction, hit, maxDistance, layerMask, withTriggers);
}

int PhysicsWorld::RaycastAll(core::Vec3 origin, core::Vec3 direction, std::vector<RaycastHit>& hits, float maxDistance,
                             int layerMask, QueryTriggerInteraction triggers, std::span<const GameObject* const> owners) {
    const bool withTriggers = triggers == QueryTriggerInteraction::UseGlobal
                                  ? impl_->queriesHitTriggers
                                  : triggers == QueryTriggerInteraction::Collide;
    return impl_->RaycastAll(origin, direction, hits, maxDistance, layerMask, withTriggers, owners);
}

long long PhysicsWorld::stepCount() const { return impl_->steps; }
double PhysicsWorld::bulletSeconds() const { return impl_->bulletSeconds; }
int PhysicsWorld::bodyCount() const { return impl_->bodiesInWorld; }
int PhysicsWorld::colliderCount() const { return impl_->collidersInWorld; }
int PhysicsWorld::touchingPairCount() const { return impl_->contacts.touchingPairs(); }
void PhysicsWorld::SetKeepBoxesForTheStep(bool keep) {
    impl_->SettleBoxes();
    impl_->keepBoxesForTheStep = keep;
}

void PhysicsWorld::OnFixedStep(double dt) { impl_->Step(static_cast<float>(dt)); }

void PhysicsWorld::OnSceneUnloading(Scene& scene) {
    (void)scene;
    impl_->Clear();
}

void PhysicsWorld::OnSceneLoaded(Scene& scene) { impl_->PrepareNewcomers(scene); }

void PhysicsWorld::OnFrameEnd() {
    if (runtime_->hasScene()) impl_->PrepareNewcomers(runtime_->scene());
    // What the frame changed joins the world, and the broadphase boxes catch up with the bodies,
    // at this fixed point of every frame, rather than at whichever comes first of the next step
    // and a query from outside the frame (a tool looking ahead between frames). Bullet makes
    // pairs as boxes move and bodies join, so otherwise whoever asked what would change the
    // order of later contacts, and a recorded round would not replay the same.
    impl_->PrepareQuery();
}

}  // namespace engine
