// One fixed step of a full arena, with and without our component layer, ray casts in it, and
// breakable props whose fragments join the running scene and leave it again.
//
// The arena: a 60 × 60 floor and four walls, 150 static props, 300 grass tufts (static
// triggers) and 29 characters (a body on the root with rotation locked, a capsule on child 0)
// steered by a force toward a heading that turns back when they bump into a wall or a prop.
// Every character carries a component that records its contacts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "AllocationCounter.h"
#include "core/Clock.h"
#include "engine/Runtime.h"
#include "engine/physics/BareWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ProceduralMesh.h"

namespace {

constexpr float kStep = 0.02f;
constexpr float kSpeed = 7.0f;
constexpr int kCharacters = 29;
constexpr int kProps = 150;
constexpr int kTufts = 300;

/// A small fixed generator, so both worlds get the same arena.
struct Lcg {
    std::uint32_t state;
    float Next() {  // [0, 1)
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

struct Block {
    core::Vec3 centre;
    core::Vec3 size;
};

struct Arena {
    std::vector<Block> solids;  // floor, walls, props
    std::vector<Block> tufts;
    std::vector<core::Vec3> starts;
    std::vector<float> headings;  // radians
};

Arena MakeArena() {
    Arena a;
    Lcg rng{12345};
    a.solids.push_back({{0, -0.5f, 0}, {60, 1, 60}});
    a.solids.push_back({{30.5f, 2, 0}, {1, 4, 62}});
    a.solids.push_back({{-30.5f, 2, 0}, {1, 4, 62}});
    a.solids.push_back({{0, 2, 30.5f}, {62, 4, 1}});
    a.solids.push_back({{0, 2, -30.5f}, {62, 4, 1}});
    for (int i = 0; i < kProps; ++i) {
        // A 15 × 10 grid with jitter, leaving lanes between the props.
        const float x = -26.0f + 3.7f * static_cast<float>(i % 15) + rng.Range(-0.6f, 0.6f);
        const float z = -26.0f + 5.6f * static_cast<float>(i / 15) + rng.Range(-0.6f, 0.6f);
        a.solids.push_back({{x, 1, z}, {1.2f, 2, 1.2f}});
    }
    for (int i = 0; i < kTufts; ++i) {
        a.tufts.push_back({{rng.Range(-28, 28), 0.3f, rng.Range(-28, 28)}, {0.6f, 0.6f, 0.6f}});
    }
    for (int i = 0; i < kCharacters; ++i) {
        const float x = -24.0f + 8.0f * static_cast<float>(i % 7);
        const float z = -25.0f + 5.6f * static_cast<float>(i / 7) * 2.0f + 2.8f;
        a.starts.push_back({x, 0.0f, z});
        a.headings.push_back(rng.Range(0.0f, 6.2831853f));
    }
    return a;
}

/// The steering of a character: a force that makes up the shortfall toward kSpeed along the
/// heading, clamped to mass / step, like the game's movement.
core::Vec3 SteeringForce(float heading, core::Vec3 velocity, float mass) {
    const core::Vec3 target{std::cos(heading) * kSpeed, 0.0f, std::sin(heading) * kSpeed};
    const core::Vec3 flat{velocity.x, 0.0f, velocity.z};
    const float clamp = mass / kStep;
    return (target - flat) * std::min(100.0f, clamp);
}

class Steering : public engine::Component {
public:
    void FixedUpdate() { body->AddForce(SteeringForce(heading, body->velocity(), body->mass())); }
    engine::Rigidbody* body = nullptr;
    float heading = 0.0f;
    Lcg rng{1};
};

class ContactRecorder : public engine::Component {
public:
    void OnCollisionEnter(const engine::Collision& c) {
        ++enters;
        if (c.contactCount() > 0) lastPoint = c.GetContact(0).point;
        if (c.gameObject->CompareTag("101") || c.gameObject->CompareTag("5")) {
            steering->heading += 3.14159265f + steering->rng.Range(-0.8f, 0.8f);  // turn back
        }
    }
    void OnCollisionStay(const engine::Collision& c) {
        ++stays;
        if (c.contactCount() > 0) lastPoint = c.GetContact(0).point;
    }
    void OnTriggerEnter(engine::Collider&) { ++triggers; }
    Steering* steering = nullptr;
    long long enters = 0, stays = 0, triggers = 0;
    core::Vec3 lastPoint;
};

struct ArenaScene {
    core::ManualClock clock;
    engine::Runtime runtime{clock};
    engine::PhysicsWorld world{runtime};

    ArenaScene() {
        const Arena arena = MakeArena();
        runtime.LoadScene("arena", [&arena](engine::Scene& s) {
            for (std::size_t i = 0; i < arena.solids.size(); ++i) {
                engine::GameObject& o = s.CreateObject(i == 0 ? "Floor" : (i < 5 ? "Wall" : "Prop"));
                o.SetTag(i == 0 ? "102" : (i < 5 ? "101" : "5"));
                o.transform().SetPosition(arena.solids[i].centre);
                o.AddComponent<engine::BoxCollider>().SetSize(arena.solids[i].size);
            }
            for (const Block& t : arena.tufts) {
                engine::GameObject& o = s.CreateObject("Tuft");
                o.SetTag("0");
                o.transform().SetPosition(t.centre);
                engine::BoxCollider& c = o.AddComponent<engine::BoxCollider>();
                c.SetSize(t.size);
                c.SetTrigger(true);
            }
            for (int i = 0; i < kCharacters; ++i) {
                engine::GameObject& root = s.CreateObject("Character");
                root.SetTag("100");
                root.transform().SetPosition(arena.starts[static_cast<std::size_t>(i)]);
                engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
                body.SetDrag(1.0f);
                body.SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
                engine::GameObject& holder = s.CreateObject("Collider", &root);
                engine::CapsuleCollider& capsule = holder.AddComponent<engine::CapsuleCollider>();
                capsule.SetCenter({0, 1, 0});
                capsule.SetRadius(0.5f);
                capsule.SetHeight(2.0f);
                Steering& steering = root.AddComponent<Steering>();
                steering.body = &body;
                steering.heading = arena.headings[static_cast<std::size_t>(i)];
                steering.rng.state = static_cast<std::uint32_t>(i + 1);
                root.AddComponent<ContactRecorder>().steering = &steering;
            }
        });
        // A minute of play: the characters spread out and the working buffers reach their size.
        for (int i = 0; i < 3000; ++i) Frame();
    }

    void Frame() {
        clock.Advance(kStep);
        runtime.RunFrame();
    }
};

void BM_PhysicsStepArena(benchmark::State& state) {
    ArenaScene arena;
    bench::AllocationTally allocs;
    std::int64_t steps = 0;
    for (auto _ : state) {
        allocs.Measure([&] { arena.Frame(); });
        steps += arena.runtime.lastFixedSteps();
    }
    // Per fixed step, not per frame.
    state.counters["allocs_per_step"] =
        steps > 0 ? static_cast<double>(allocs.total()) / static_cast<double>(steps) : 0.0;
    state.counters["touching_pairs"] = arena.world.touchingPairCount();
    state.counters["steps_per_frame"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsStepArena)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PhysicsStepBare(benchmark::State& state) {
    const Arena arena = MakeArena();
    engine::BareWorld world;
    for (std::size_t i = 0; i < arena.solids.size(); ++i)
        world.AddStaticBox(arena.solids[i].centre, arena.solids[i].size, false);
    for (const Block& t : arena.tufts) world.AddStaticBox(t.centre, t.size, true);
    std::vector<int> bodies;
    std::vector<float> headings = arena.headings;
    for (const core::Vec3& p : arena.starts)
        bodies.push_back(world.AddCharacter(p + core::Vec3{0, 1, 0}, 0.5f, 2.0f, 1.0f, 1.0f));
    auto step = [&] {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            world.AddForce(bodies[i], SteeringForce(headings[i], world.Velocity(bodies[i]), 1.0f));
        }
        return world.Step(kStep);
    };
    for (int i = 0; i < 3000; ++i) step();
    bench::AllocationTally allocs;
    for (auto _ : state) allocs.Measure([&] { benchmark::DoNotOptimize(step()); });
    state.counters["allocs_per_step"] = allocs.PerPiece();
}
BENCHMARK(BM_PhysicsStepBare)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

/// 64 rays of 20 m at chest height from random points in random horizontal directions.
struct Rays {
    std::vector<core::Vec3> origins, directions;
    Rays() {
        Lcg rng{777};
        for (int i = 0; i < 64; ++i) {
            origins.push_back({rng.Range(-25, 25), 1.0f, rng.Range(-25, 25)});
            const float a = rng.Range(0.0f, 6.2831853f);
            directions.push_back({std::cos(a), 0.0f, std::sin(a)});
        }
    }
};

void BM_RaycastArena(benchmark::State& state) {
    ArenaScene arena;
    const Rays rays;
    std::size_t i = 0;
    int hits = 0;
    bench::AllocationTally allocs;
    for (auto _ : state) {
        engine::RaycastHit hit;
        allocs.Measure(
            [&] { hits += engine::Physics::Raycast(rays.origins[i], rays.directions[i], hit, 20.0f) ? 1 : 0; });
        benchmark::DoNotOptimize(hit);
        i = (i + 1) % rays.origins.size();
    }
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.counters["allocs_per_ray"] = allocs.PerPiece();
}
BENCHMARK(BM_RaycastArena)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RaycastAllArena(benchmark::State& state) {
    ArenaScene arena;
    const Rays rays;
    std::vector<engine::RaycastHit> hits;
    hits.reserve(64);
    std::size_t i = 0;
    std::int64_t total = 0;
    bench::AllocationTally allocs;
    for (auto _ : state) {
        allocs.Measure([&] { total += engine::Physics::RaycastAll(rays.origins[i], rays.directions[i], hits, 20.0f); });
        i = (i + 1) % rays.origins.size();
    }
    state.counters["hits_per_ray"] = static_cast<double>(total) / static_cast<double>(state.iterations());
    state.counters["allocs_per_ray"] = allocs.PerPiece();
}
BENCHMARK(BM_RaycastAllArena)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// ---- breakable props ----
//
// A floor and 16 props on a grid, each a solid box with an inactive cut model of 8 pieces under
// it (a Rigidbody and a convex MeshCollider per piece, the mesh taken from the piece's object
// when the collider awakes, as the game's renderer hands it over). One iteration breaks one
// prop the way the game does (main collider off, cut model on, an explosion on every piece),
// lets the pieces fly and settle for 30 steps, then switches the cut model off again and puts
// the pieces back. After a first pass over every prop, nothing in a break allocates.

/// The mesh a piece's renderer would draw (the game's MeshFilter, here without rendering).
class PieceMesh : public engine::Component {
public:
    std::shared_ptr<engine::Mesh> mesh;
};

std::shared_ptr<engine::Mesh> PieceMeshOf(const engine::GameObject& o) {
    const PieceMesh* m = o.GetComponent<PieceMesh>();
    return m != nullptr ? m->mesh : nullptr;
}

constexpr int kBreakables = 16;
constexpr int kStepsPerBreak = 30;

struct Breakable {
    engine::BoxCollider* main = nullptr;
    engine::GameObject* cut = nullptr;
    std::vector<engine::Rigidbody*> bodies;
    std::vector<engine::MeshCollider*> colliders;
    std::vector<core::Vec3> starts;
};

struct BreakableScene {
    core::ManualClock clock;
    engine::Runtime runtime{clock};
    engine::PhysicsWorld world{runtime};
    std::vector<Breakable> props;
    int joined = 0;       // bodies in the physics scene during the last break
    float travel = 0.0f;  // how far its pieces flew, on average (m)

    BreakableScene() {
        engine::MeshCollider::SetObjectMeshSource(&PieceMeshOf);
        std::vector<std::shared_ptr<engine::Mesh>> meshes;
        std::vector<core::Vec3> centres;
        for (engine::MeshFragment& f : engine::CutBox({1.2f, 2.0f, 1.2f}, 2, 2, 2, 0.4f, 7)) {
            meshes.push_back(std::make_shared<engine::Mesh>(std::move(f.mesh)));
            centres.push_back(f.center);
        }
        props.resize(kBreakables);
        runtime.LoadScene("breakables", [&](engine::Scene& s) {
            engine::GameObject& floor = s.CreateObject("Floor");
            floor.transform().SetPosition({0, -0.5f, 0});
            floor.AddComponent<engine::BoxCollider>().SetSize({40, 1, 40});
            for (int i = 0; i < kBreakables; ++i) {
                Breakable& b = props[static_cast<std::size_t>(i)];
                engine::GameObject& root = s.CreateObject("Prop");
                root.transform().SetPosition(
                    {-12.0f + 8.0f * static_cast<float>(i % 4), 1.0f, -12.0f + 8.0f * static_cast<float>(i / 4)});
                b.main = &root.AddComponent<engine::BoxCollider>();
                b.main->SetSize({1.2f, 2.0f, 1.2f});
                b.cut = &s.CreateObject("Cut", &root);
                b.cut->SetActive(false);
                for (std::size_t k = 0; k < meshes.size(); ++k) {
                    engine::GameObject& piece = s.CreateObject("Piece", b.cut);
                    piece.transform().SetLocalPosition(centres[k]);
                    piece.AddComponent<PieceMesh>().mesh = meshes[k];
                    b.bodies.push_back(&piece.AddComponent<engine::Rigidbody>());
                    b.colliders.push_back(&piece.AddComponent<engine::MeshCollider>());
                    b.colliders.back()->SetConvex(true);
                    b.starts.push_back(centres[k]);
                }
            }
        });
        for (int i = 0; i < 10; ++i) Frame();
    }
    ~BreakableScene() { engine::MeshCollider::SetObjectMeshSource(nullptr); }

    void Frame() {
        clock.Advance(kStep);
        runtime.RunFrame();
    }

    void Break(Breakable& b) {
        const core::Vec3 hit = b.main->transform().position() + core::Vec3{0.6f, 0.0f, 0.0f};
        b.main->SetEnabled(false);
        b.cut->SetActive(true);
        for (engine::Rigidbody* body : b.bodies)
            body->AddExplosionForce(600.0f, hit, 3.0f, 0.0f, engine::ForceMode::Force);
        for (int i = 0; i < kStepsPerBreak; ++i) Frame();
        joined = world.bodyCount();
        travel = 0.0f;
        for (std::size_t k = 0; k < b.bodies.size(); ++k) {
            travel +=
                (b.bodies[k]->transform().localPosition() - b.starts[k]).Length() / static_cast<float>(b.bodies.size());
        }
        for (engine::MeshCollider* c : b.colliders) c->SetEnabled(false);
        Frame();
        b.cut->SetActive(false);
        // Back together for the next time round.
        for (std::size_t k = 0; k < b.bodies.size(); ++k) {
            engine::Transform& t = b.bodies[k]->transform();
            t.SetLocalPosition(b.starts[k]);
            t.SetLocalRotation(core::Quat::Identity());
            b.bodies[k]->SetVelocity({});
            b.bodies[k]->SetAngularVelocity({});
            b.colliders[k]->SetEnabled(true);
        }
        b.main->SetEnabled(true);
        Frame();
    }
};

void BM_PhysicsActivateFragments(benchmark::State& state) {
    BreakableScene scene;
    // The first break of every prop: registration of its prepared pieces.
    bench::AllocationTally firstPass;
    firstPass.Measure([&] {
        for (Breakable& b : scene.props) scene.Break(b);
    });
    bench::AllocationTally allocs;
    std::size_t next = 0;
    for (auto _ : state) {
        allocs.Measure([&] { scene.Break(scene.props[next]); });
        next = (next + 1) % scene.props.size();
    }
    state.counters["allocs_per_activation"] = allocs.PerPiece();
    state.counters["first_pass_allocs"] = static_cast<double>(firstPass.total());
    state.counters["pieces_per_activation"] = static_cast<double>(scene.props[0].bodies.size());
    state.counters["bodies_joined"] = scene.joined;
    state.counters["piece_travel_m"] = scene.travel;
    state.counters["steps_per_activation"] = kStepsPerBreak + 2;
}
BENCHMARK(BM_PhysicsActivateFragments)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
