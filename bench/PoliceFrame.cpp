// The police's costs: the Recast build of a street-sized navigation mesh (a 12 x 300 street with forty
// obstacles, as many as ten trap slots of a long level leave), the load of the police test scene with its
// mesh (load and first frame), and a host frame of that scene while the robot chases the player over the mesh
// (it replans every frame, the player moving). Allocations are counted per frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSettings.h"
#include "engine/physics/BoxCollider.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/EnemyRobot.h"
#include "tests/support/AllocationCounter.h"

namespace {

using engine::Vector3;

constexpr float k_dt = 1.0f / 60.0f;
const std::string k_policeScene = std::string(KESTMOOR_SOURCE_DIR) + "/tests/data/scenes/police.json";

void BM_NavMeshBuildOfAStreet(benchmark::State& state) {
    engine::Host host;
    engine::World& world = host.world();
    engine::GameObject& street = world.CreateGameObject("Street");
    street.transform().setPosition({0, -0.5f, -150});
    street.AddComponent<engine::BoxCollider>().setSize({12, 1, 300});
    street.AddComponent<engine::NavMeshSettings>();
    for (int i = 0; i < 40; ++i) {
        engine::GameObject& block = world.CreateGameObject("Obstacle");
        block.transform().setPosition({float(i % 3) * 4.0f - 4.0f, 0.75f, -7.0f * float(i)});
        block.AddComponent<engine::BoxCollider>().setSize({2.5f, 1.5f, 1.5f});
    }
    for (auto _ : state) {
        host.NotifySceneUnloaded(); // drops the mesh, as a scene load does
        engine::NavMesh::EnsureBuilt();
    }
    state.counters["polygons"] = engine::NavMesh::polygonCount();
}
BENCHMARK(BM_NavMeshBuildOfAStreet)->Unit(benchmark::kMillisecond);

void BM_PoliceSceneLoadWithItsNavMesh(benchmark::State& state) {
    engine::Host host;
    std::string error;
    for (auto _ : state) {
        if (!engine::SceneManager::LoadSceneNow(k_policeScene, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        host.Frame(k_dt); // the first frame builds the mesh
    }
    state.counters["polygons"] = engine::NavMesh::polygonCount();
}
BENCHMARK(BM_PoliceSceneLoadWithItsNavMesh)->Unit(benchmark::kMillisecond);

void BM_PoliceChaseFrame(benchmark::State& state) {
    engine::Host host;
    std::string error;
    if (!engine::SceneManager::LoadSceneNow(k_policeScene, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    host.Frame(k_dt);
    EnemyRobot* robot = host.world().FindObjectOfType<EnemyRobot>();
    engine::GameObject* player = host.world().FindWithTag("Player");
    if (!robot || !player) {
        state.SkipWithError("the police scene has no robot or no player");
        return;
    }
    robot->angry = true;
    robot->agent->setEnabled(true);
    // Far enough that the chase lasts: the player keeps sliding along the street's far edge.
    robot->runspeed = 0.5f;
    std::size_t allocations = 0;
    float x = -12.0f;
    for (auto _ : state) {
        x = x > 12.0f ? -12.0f : x + 0.01f;
        player->transform().setPosition({x, 1.02f, -13});
        engine::test::AllocationCounter counter;
        host.Frame(k_dt);
        allocations += counter.count();
    }
    state.counters["caught"] = robot->hasCaught();
    state.counters["allocations"] = double(allocations);
}
BENCHMARK(BM_PoliceChaseFrame)->Unit(benchmark::kMicrosecond);

} // namespace
