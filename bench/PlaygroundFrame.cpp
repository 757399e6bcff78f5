// The cost of the playground's enemies: a whole host frame of the shipped playground with its one enemy, and
// with 49 more copies of it, each patrolling a route of its own on a field of its own and looking for the
// player every frame. The difference between the two, over 49, is the frame cost of one enemy (its state
// step, its capsule's move, its ground and ceiling probes, its sight query and its animator). The player
// stands still at the start, out of every enemy's sight, so each enemy keeps querying.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "framework/enemy/Enemy.h"
#include "framework/enemy/WaypointManager.h"
#include "tests/support/AllocationCounter.h"

namespace {

using engine::Vector3;
using ORVANTE::Kestmoor::Enemy;
using ORVANTE::Kestmoor::WaypointManager;

constexpr float k_dt = 1.0f / 60.0f;
// The copies stand in rows of ten on a field well away from the level, 4 units apart: within the sight of
// their neighbours' capsules, as a crowd of enemies would be.
constexpr float k_spacing = 4.0f;
constexpr int k_perRow = 10;
const Vector3 k_field{200.0f, 0.0f, 0.0f};

struct Playground {
    engine::Host host;
    int enemies = 0;

    explicit Playground(int count) {
        std::string error;
        if (!engine::SceneManager::LoadSceneNow("playground", &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return;
        }
        engine::World& world = host.world();
        Enemy* original = world.FindObjectOfType<Enemy>();
        if (!original) return;
        engine::GameObject& floor = world.CreateGameObject("Bench Field");
        floor.transform().setPosition(k_field + Vector3{k_spacing * k_perRow * 0.5f, -0.5f, k_spacing * 3});
        floor.AddComponent<engine::BoxCollider>().setSize({k_spacing * k_perRow + 10, 1, k_spacing * 6 + 10});
        for (int i = 1; i < count; ++i) {
            Vector3 at =
                k_field + Vector3{k_spacing * float(i % k_perRow), 1.02f, k_spacing * float(i / k_perRow)};
            engine::GameObject& copy =
                world.Instantiate(original->gameObject(), at, engine::Quaternion::identity());
            WaypointManager* route = copy.GetComponent<WaypointManager>();
            route->waypoints.clear();
            for (float dx : {-1.5f, 1.5f}) {
                engine::GameObject& point = world.CreateGameObject("Bench Point");
                point.transform().setPosition(at + Vector3{dx, 0, 0});
                route->waypoints.push_back(&point.transform());
            }
        }
        for (int i = 0; i < 120; ++i)
            host.Frame(k_dt); // everyone on the ground and walking
        std::vector<Enemy*> all;
        world.FindObjectsOfType(all);
        enemies = int(all.size());
    }
};

void BM_PlaygroundFrame(benchmark::State& state) {
    Playground level(int(state.range(0)));
    if (level.enemies != state.range(0)) {
        state.SkipWithError("the playground did not load or its enemies were not all made");
        return;
    }
    std::size_t allocations = 0;
    for (auto _ : state) {
        engine::test::AllocationCounter counter;
        level.host.Frame(k_dt);
        allocations += counter.count();
    }
    state.counters["enemies"] = level.enemies;
    state.counters["allocations"] = double(allocations);
}
BENCHMARK(BM_PlaygroundFrame)->Arg(1)->Arg(50)->Unit(benchmark::kMicrosecond);

} // namespace
