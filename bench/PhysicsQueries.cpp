// Cost of the physics module's per-frame work: rays, sphere and capsule casts and a character controller's
// move in a level of static boxes, and the crowd scene (a terrain mesh, a pyramid, a pillar wall, 100 falling
// crates and 100 walking controllers) stepped at 60 Hz. Every benchmark also counts the heap allocations its
// loop made (allocs_per_op), which must stay 0 in steady state.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/data/Mesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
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

// ---- the crowd scene ----

// Walks toward a pseudo-random grid point, picking a new one every 2 seconds, with gravity.
class CrowdWalker : public Behaviour {
public:
    Lcg rng{1};
    Vector3 target;
    float speed = 5.0f;
    float vertical = 0.0f;
    float untilNewTarget = 0.0f;
    CharacterController* cc = nullptr;

    void Update() override {
        float dt = Time::deltaTime();
        untilNewTarget -= dt;
        if (untilNewTarget <= 0.0f) {
            untilNewTarget = 2.0f;
            target = {(std::floor(rng.Next() * 10) - 4.5f) * 4.0f, 0,
                      (std::floor(rng.Next() * 10) - 4.5f) * 4.0f};
            speed = 5.0f + 4.5f * rng.Next();
        }
        Vector3 to = target - transform().position();
        to.y = 0;
        Vector3 lateral = to.sqrMagnitude() > 0.01f ? to.normalized() * speed : Vector3::zero();
        vertical = cc->isGrounded() ? -1.0f : vertical - 9.81f * dt;
        cc->Move(Vector3{lateral.x, vertical, lateral.z} * dt);
    }
};

float TerrainHeight(int i, int j) {
    return 2.0f * std::sin(20.0f * i / 100.0f) * std::cos(20.0f * j / 100.0f);
}

struct Crowd {
    Host host;
    std::unique_ptr<Mesh> terrain = std::make_unique<Mesh>();

    Crowd() {
        Time::setFixedDeltaTime(1.0f / 60);
        World& w = host.world();
        // 100 x 100 cells of 0.5, centred on the origin.
        const int n = 100;
        const float cell = 0.5f, half = n * cell * 0.5f;
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                terrain->vertices.push_back({i * cell - half, TerrainHeight(i, j), j * cell - half});
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
                terrain->triangles.insert(terrain->triangles.end(), {a, c, b, b, c, d});
            }
        auto height = [&](float x, float z) {
            int i = std::clamp(int(std::round((x + half) / cell)), 0, n);
            int j = std::clamp(int(std::round((z + half) / cell)), 0, n);
            return TerrainHeight(i, j);
        };
        w.CreateGameObject("Terrain").AddComponent<MeshCollider>().setMesh(terrain.get());
        // A pyramid of 10 square slabs 0.3 high: 8 wide at the bottom, each 0.8 narrower.
        for (int k = 0; k < 10; ++k) {
            GameObject& go = w.CreateGameObject("Pyramid");
            go.transform().setPosition({-12, 0.15f + 0.3f * k, -12});
            float width = 8.0f - 0.8f * k;
            go.AddComponent<BoxCollider>().setSize({width, 0.3f, width});
        }
        // A wall of 10 pillars 0.2 x 5 x 0.2, 0.2 apart.
        for (int k = 0; k < 10; ++k) {
            GameObject& go = w.CreateGameObject("Pillar");
            go.transform().setPosition({8.0f + 0.4f * k, height(8.0f + 0.4f * k, 12) + 2.5f, 12});
            go.AddComponent<BoxCollider>().setSize({0.2f, 5, 0.2f});
        }
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j) {
                float x = (i - 4.5f) * 4.0f, z = (j - 4.5f) * 4.0f;
                GameObject& crate = w.CreateGameObject("Crate");
                crate.transform().setPosition({x, height(x, z) + 3.0f, z});
                crate.AddComponent<BoxCollider>().setSize({0.5f, 0.5f, 0.5f});
                crate.AddComponent<Rigidbody>().setMass(1.0f);

                float cx = x + 2.0f, cz = z + 2.0f;
                GameObject& walker = w.CreateGameObject("Walker");
                walker.transform().setPosition({cx, height(cx, cz) + 1.5f, cz});
                CharacterController& cc = walker.AddComponent<CharacterController>();
                cc.radius = 0.3f;
                cc.height = 1.35f + 0.6f;
                CrowdWalker& walk = walker.AddComponent<CrowdWalker>();
                walk.cc = &cc;
                walk.rng.state = std::uint32_t(1 + i * 10 + j);
            }
    }
};

// One 1/60 s step of the whole crowd: 100 controller moves and one physics step. items_per_second is steps
// per second.
void BM_CrowdStep(benchmark::State& state) {
    // One crowd for every run of this benchmark, warmed up once: crates land, walkers spread out and the
    // scene's buffers (Bullet's pair and island lists among them) grow to their working sizes, which in
    // this scene takes about 26 simulated seconds.
    static const std::unique_ptr<Crowd> crowd = [] {
        auto c = std::make_unique<Crowd>();
        for (int i = 0; i < 1800; ++i)
            c->host.Frame(1.0f / 60);
        return c;
    }();
    std::uint64_t before = g_allocations.load();
    for (auto _ : state)
        crowd->host.Frame(1.0f / 60);
    ReportAllocations(state, before);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CrowdStep)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
