// Cost of the physics module's per-frame work: rays, sphere and capsule casts and a character controller's
// move in a level of static boxes, and crowds of walking controllers on a terrain mesh stepped at 60 Hz (the
// reference crowd with stairs, a wall and 100 falling boxes that the walkers push; a large crowd of up to
// 1,000). Every benchmark also counts the heap allocations its loop made (allocs_per_op), which must stay 0
// in steady state.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/data/Mesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Host.h"
#include "engine/scene/Time.h"

// Every heap allocation of the process is counted here at malloc itself, not at operator new as the shared
// test counter does: Bullet allocates with malloc. A sanitizer build has its own malloc, and then nothing is
// counted.
namespace {
std::atomic<std::uint64_t> g_allocations{0};
}
#if !defined(__SANITIZE_ADDRESS__)
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void* malloc(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
extern "C" void* calloc(std::size_t n, std::size_t s) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, s);
}
extern "C" void* realloc(void* p, std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
#endif

namespace {

using namespace engine;

// A deterministic generator, so every run builds the same level and the crowd walks the same way.
struct Lcg {
    std::uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    }
};

// Allocations per iteration since 'before'; -1 in a sanitizer build, where they are not counted.
void ReportAllocations(benchmark::State& state, std::uint64_t before) {
#if defined(__SANITIZE_ADDRESS__)
    (void)before;
    state.counters["allocs_per_op"] = -1;
#else
    state.counters["allocs_per_op"] =
        benchmark::Counter(double(g_allocations.load() - before) / double(state.iterations()));
#endif
}

// A 60 x 60 floor with 'count' static boxes of assorted sizes scattered over it, and one controller.
struct BoxLevel {
    Host host;
    CharacterController* controller = nullptr;

    explicit BoxLevel(int count) {
        World& w = host.world();
        GameObject& floor = w.CreateGameObject("Floor");
        floor.transform().setPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().setSize({60, 1, 60});
        Lcg rng{7};
        for (int i = 0; i < count; ++i) {
            GameObject& go = w.CreateGameObject("Box");
            Vector3 size{0.5f + 2.0f * rng.Next(), 0.3f + 3.0f * rng.Next(), 0.5f + 2.0f * rng.Next()};
            go.transform().SetPositionAndRotation({rng.Next() * 56 - 28, size.y * 0.5f, rng.Next() * 56 - 28},
                                                  Quaternion::Euler(0, rng.Next() * 90, 0));
            go.AddComponent<BoxCollider>().setSize(size);
        }
        GameObject& player = w.CreateGameObject("Player");
        player.transform().setPosition({0.5f, 1.0f, 0.5f});
        controller = &player.AddComponent<CharacterController>();
        TimeControl::SetDeltaTime(1.0f / 60);
        for (int i = 0; i < 10; ++i)
            controller->Move({0, -0.1f, 0});
        Physics::SyncTransforms();
    }
};

void BM_Raycast(benchmark::State& state) {
    BoxLevel level(int(state.range(0)));
    Lcg rng{11};
    RaycastHit hit;
    int hits = 0;
    std::uint64_t before = g_allocations.load();
    for (auto _ : state) {
        Vector3 o{rng.Next() * 56 - 28, 4, rng.Next() * 56 - 28};
        hits += Physics::Raycast(o, {rng.Next() - 0.5f, -0.5f, rng.Next() - 0.5f}, hit, 30.0f);
    }
    ReportAllocations(state, before);
    benchmark::DoNotOptimize(hits);
}

void BM_SphereCast(benchmark::State& state) {
    BoxLevel level(int(state.range(0)));
    Lcg rng{13};
    RaycastHit hit;
    int hits = 0;
    std::uint64_t before = g_allocations.load();
    for (auto _ : state) {
        Vector3 o{rng.Next() * 56 - 28, 4, rng.Next() * 56 - 28};
        hits += Physics::SphereCast(o, 0.5f, Vector3::down(), hit, 10.0f, Physics::DefaultRaycastLayers,
                                    QueryTriggerInteraction::Ignore);
    }
    ReportAllocations(state, before);
    benchmark::DoNotOptimize(hits);
}

void BM_CapsuleCast(benchmark::State& state) {
    BoxLevel level(int(state.range(0)));
    Lcg rng{17};
    RaycastHit hit;
    int hits = 0;
    std::uint64_t before = g_allocations.load();
    for (auto _ : state) {
        Vector3 o{rng.Next() * 56 - 28, 1, rng.Next() * 56 - 28};
        float a = rng.Next() * 6.2831853f;
        hits += Physics::CapsuleCast(o - Vector3{0, 0.5f, 0}, o + Vector3{0, 0.5f, 0}, 0.5f,
                                     {std::cos(a), 0, std::sin(a)}, hit, 5.0f);
    }
    ReportAllocations(state, before);
    benchmark::DoNotOptimize(hits);
}

// One frame's move of a walking character: across the level, turning now and then, pressed to the ground.
void BM_ControllerMove(benchmark::State& state) {
    BoxLevel level(int(state.range(0)));
    CharacterController& cc = *level.controller;
    Lcg rng{19};
    float heading = 0.0f;
    int frame = 0;
    std::uint64_t before = g_allocations.load();
    for (auto _ : state) {
        if (++frame % 90 == 0) heading = rng.Next() * 6.2831853f;
        Vector3 p = cc.transform().position();
        if (std::fabs(p.x) > 27 || std::fabs(p.z) > 27) heading = std::atan2(-p.x, -p.z);
        cc.Move(Vector3{std::sin(heading) * 6, -4, std::cos(heading) * 6} * (1.0f / 60));
    }
    ReportAllocations(state, before);
}

BENCHMARK(BM_Raycast)->Arg(200)->Arg(500);
BENCHMARK(BM_SphereCast)->Arg(200)->Arg(500);
BENCHMARK(BM_CapsuleCast)->Arg(200)->Arg(500);
BENCHMARK(BM_ControllerMove)->Arg(200)->Arg(500)->Repetitions(5)->ReportAggregatesOnly(true);

// ---- the crowd scenes ----

// The player's push (its stats' default pushForce): a loose body that a walker's move touches gains the
// walker's lateral velocity x pushForce / mass x the frame time.
constexpr float k_pushForce = 4.0f;

// Walks toward a grid point picked at random every 2 seconds, at a speed picked with it, under gravity. Going
// down a slope it presses itself onto the ground by as much as the steepest walkable slope could drop away
// under its stride, so it stays on the floor walking downhill; ledges up to the controller's step offset (the
// stairs) it climbs through Move's own step-up. The loose boxes it walks into it pushes as the player does.
class CrowdWalker : public Behaviour {
public:
    Lcg rng{1};
    Vector3 target;
    float speed = 5.0f;
    float vertical = 0.0f;
    float untilNewTarget = 0.0f;
    int gridSize = 10; // targets are grid points (i, j), i and j in 0..gridSize-1
    float gridSpacing = 4.0f;
    Vector3 gridOrigin{-20, 0, -20};
    CharacterController* cc = nullptr;
    int* groundedCount = nullptr; // counts the walkers on the ground after their move
    int* walkingCount = nullptr;  // counts the moves with a stride (not standing at the target)
    int* pushCount = nullptr;     // counts the pushes given to loose bodies
    Vector3 lateralVelocity;      // of the stride being walked, units per second

    void OnControllerColliderHit(const ControllerColliderHit& hit) override {
        Rigidbody* body = hit.rigidbody.get();
        if (!body || body->isKinematic()) return;
        body->setVelocity(body->velocity() +
                          lateralVelocity * (k_pushForce / body->mass() * Time::deltaTime()));
        if (pushCount) ++*pushCount;
    }

    void Update() override {
        float dt = Time::deltaTime();
        untilNewTarget -= dt;
        if (untilNewTarget <= 0.0f) {
            untilNewTarget = 2.0f;
            float i = std::floor(rng.Next() * float(gridSize)), j = std::floor(rng.Next() * float(gridSize));
            target = gridOrigin + Vector3{i * gridSpacing, 0, j * gridSpacing};
            speed = 5.0f + 0.5f * std::floor(rng.Next() * 10.0f);
        }
        Vector3 to = target - transform().position();
        to.y = 0;
        float distance = to.magnitude();
        Vector3 stride =
            distance > 1e-3f ? to * (std::min(speed * dt, distance) / distance) : Vector3::zero();
        bool grounded = cc->isGrounded();
        if (grounded && vertical < 0.0f) vertical = 0.0f;
        vertical -= 9.81f * dt;
        float press = grounded ? stride.magnitude() * std::tan(cc->slopeLimit * 0.017453292f) : 0.0f;
        lateralVelocity = dt > 0.0f ? Vector3{stride.x, 0, stride.z} / dt : Vector3::zero();
        cc->Move(Vector3{stride.x, vertical * dt - press, stride.z});
        if (groundedCount && cc->isGrounded()) ++*groundedCount;
        if (walkingCount && distance > 1e-3f) ++*walkingCount;
    }
};

// A terrain mesh of cells x cells squares of 0.5, centred on the origin, two triangles a square; vertex (i,
// j) at height 2 sin(0.2 i) cos(0.2 j).
std::unique_ptr<Mesh> Terrain(int cells) {
    auto mesh = std::make_unique<Mesh>();
    const float cell = 0.5f, half = float(cells) * cell * 0.5f;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i)
            mesh->vertices.push_back(
                {float(i) * cell - half,
                 2.0f * std::sin(20.0f * float(i) / 100.0f) * std::cos(20.0f * float(j) / 100.0f),
                 float(j) * cell - half});
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            int a = j * (cells + 1) + i, b = a + 1, c = a + cells + 1, d = c + 1;
            mesh->triangles.insert(mesh->triangles.end(), {a, c, b, b, c, d});
        }
    return mesh;
}

constexpr float k_boxWidth = 0.5f; // the loose boxes of the reference crowd

struct CrowdCounts {
    int started = 0;  // walkers that started inside something
    int grounded = 0; // walker moves that ended on the ground
    int walking = 0;  // walker moves with a stride
    int moves = 0;    // walker moves
    int pushes = 0;   // pushes given to loose boxes
};

// A crowd of walkers (radius 0.3, cylinder 1.35) on a terrain mesh: 'columns' to a row from 'origin',
// 'spacing' apart, standing with their feet at height 2 (above the highest terrain point), with targets on
// the same grid.
struct CrowdScene {
    Host host;
    std::unique_ptr<Mesh> terrain;
    std::vector<CharacterController*> walkers;
    std::vector<Rigidbody*> boxes;
    std::vector<Vector3> dropped; // where each box was dropped
    CrowdCounts counts;
    float halfExtent = 0.0f;

    CrowdScene(int cells, int count, int columns, float spacing, Vector3 origin) : terrain(Terrain(cells)) {
        Time::setFixedDeltaTime(1.0f / 60);
        halfExtent = float(cells) * 0.25f;
        host.world().CreateGameObject("Terrain").AddComponent<MeshCollider>().setMesh(terrain.get());
        for (int k = 0; k < count; ++k) {
            float x = origin.x + float(k % columns) * spacing, z = origin.z + float(k / columns) * spacing;
            GameObject& go = host.world().CreateGameObject("Walker");
            CharacterController& cc = go.AddComponent<CharacterController>();
            cc.radius = 0.3f;
            cc.height = 1.35f + 0.6f;
            go.transform().setPosition({x, 2.0f + cc.height * 0.5f, z});
            CrowdWalker& walk = go.AddComponent<CrowdWalker>();
            walk.cc = &cc;
            walk.rng.state = std::uint32_t(1 + k);
            walk.gridSize = columns;
            walk.gridSpacing = spacing;
            walk.gridOrigin = origin;
            walk.groundedCount = &counts.grounded;
            walk.walkingCount = &counts.walking;
            walk.pushCount = &counts.pushes;
            walkers.push_back(&cc);
        }
    }

    void AddBox(Vector3 position, Vector3 size, float mass) {
        GameObject& go = host.world().CreateGameObject(mass > 0.0f ? "Box" : "Static");
        go.transform().setPosition(position);
        go.AddComponent<BoxCollider>().setSize(size);
        if (mass > 0.0f) {
            Rigidbody& rb = go.AddComponent<Rigidbody>();
            rb.setMass(mass);
            boxes.push_back(&rb);
            dropped.push_back(position);
        }
    }

    // Counted once the scene is complete, before the first step.
    void CountStartsInside() {
        counts.started = 0;
        for (CharacterController* cc : walkers)
            if (!cc->Fits(cc->height, cc->center)) ++counts.started;
    }

    void Step() {
        host.Frame(1.0f / 60);
        counts.moves += int(walkers.size());
    }

    void Report(benchmark::State& state) const {
        int inside = 0;
        for (CharacterController* cc : walkers) {
            Vector3 p = cc->transform().position();
            if (std::fabs(p.x) <= halfExtent && std::fabs(p.z) <= halfExtent && p.y > -2.0f) ++inside;
        }
        int awake = 0;
        for (Rigidbody* rb : boxes)
            if (!rb->IsSleeping()) ++awake;
        // Boxes that ended more than their own width away from under where they were dropped: knocked off
        // the walkers' heads, and pushed about.
        int moved = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            Vector3 d = boxes[i]->transform().position() - dropped[i];
            if (Vector3{d.x, 0, d.z}.magnitude() > k_boxWidth) ++moved;
        }
        state.counters["on_ground_pct"] = counts.moves ? 100.0 * counts.grounded / counts.moves : 0.0;
        state.counters["walking_pct"] = counts.moves ? 100.0 * counts.walking / counts.moves : 0.0;
        state.counters["inside_terrain"] = inside;
        state.counters["boxes_awake"] = awake;
        state.counters["boxes_moved"] = moved;
        state.counters["pushes"] = counts.pushes;
        state.counters["started_inside"] = counts.started;
    }
};

// The crowd scene of the reference benchmark we hold ours against: a 100 x 100 cell terrain mesh, stairs of
// 10 slabs, a wall of 10 touching pillars, 100 walkers 4 apart and 100 loose boxes dropped on their heads,
// which the walkers push about. boxes_moved counts the boxes that end more than a box's width away from
// where they were dropped.
std::unique_ptr<CrowdScene> ReferenceCrowd() {
    auto scene = std::make_unique<CrowdScene>(100, 100, 10, 4.0f, Vector3{-20, 0, -20});
    for (int i = 0; i < 10; ++i) {
        float w = 8.0f - 0.8f * float(i);
        scene->AddBox({-4, -1 + 0.3f * float(i), 0}, {w, 0.3f, w}, 0.0f);
    }
    for (int k = 0; k < 10; ++k)
        scene->AddBox({2, 1, 2 + 0.2f * float(k)}, {0.2f, 5, 0.2f}, 0.0f);
    for (int z = 0; z < 10; ++z)
        for (int x = 0; x < 10; ++x)
            scene->AddBox({4.0f * float(x) - 20, 5, 4.0f * float(z) - 20}, Vector3::one() * k_boxWidth, 1.0f);
    scene->CountStartsInside();
    return scene;
}

// The first 1,000 steps of a fresh reference crowd; one step is the 100 walkers' moves and one physics step
// of 1/60 s. items_per_second is steps per second.
void BM_CrowdStep(benchmark::State& state) {
    constexpr int k_steps = 1000;
    std::unique_ptr<CrowdScene> scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.reset();
        scene = ReferenceCrowd();
        state.ResumeTiming();
        for (int i = 0; i < k_steps; ++i)
            scene->Step();
    }
    if (scene) scene->Report(state);
    state.SetItemsProcessed(state.iterations() * k_steps);
}
BENCHMARK(BM_CrowdStep)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same crowd in steady state, after its first 90 seconds: the scene's buffers (Bullet's pair and island
// lists among them, which only grow, to the most a step has needed) have reached their working sizes and a
// step allocates nothing.
void BM_CrowdSteadyState(benchmark::State& state) {
    static const std::unique_ptr<CrowdScene> scene = [] {
        auto s = ReferenceCrowd();
        for (int i = 0; i < 5400; ++i)
            s->Step();
        return s;
    }();
    std::uint64_t before = g_allocations.load();
    for (auto _ : state)
        scene->Step();
    ReportAllocations(state, before);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CrowdSteadyState)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A large crowd without boxes on a 200 x 200 cell terrain mesh: walkers 3 apart, 10 to a row up to 100 of
// them, 32 to a row beyond, centred. Timed after they have landed (120 steps); per_character is the step's
// cost divided by the walkers.
void BM_LargeCrowd(benchmark::State& state) {
    const int count = int(state.range(0));
    const int columns = count > 100 ? 32 : 10;
    const float half = float(columns - 1) * 3.0f * 0.5f;
    constexpr int k_steps = 300;
    std::unique_ptr<CrowdScene> scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.reset();
        scene = std::make_unique<CrowdScene>(200, count, columns, 3.0f, Vector3{-half, 0, -half});
        scene->CountStartsInside();
        for (int i = 0; i < 120; ++i)
            scene->Step();
        scene->counts.grounded = scene->counts.walking = scene->counts.moves = 0;
        state.ResumeTiming();
        for (int i = 0; i < k_steps; ++i)
            scene->Step();
    }
    if (scene) scene->Report(state);
    state.SetItemsProcessed(state.iterations() * k_steps);
    state.counters["per_character"] =
        benchmark::Counter(double(state.iterations() * k_steps * count),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LargeCrowd)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
