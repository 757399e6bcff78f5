// The street at its longest: the stored number of levels won at 10, so the builder lays out ten slots. How
// long loading it takes with the level build (the scene switch and the first frame, whose start step runs
// the builder and every trap's creation), and what one headless frame of it then costs once everything has
// settled (the level number typed and hidden, the raft shuttling, the food bobbing, the police walking round
// their car and the drones flying, the player standing at the start), with the allocations of each frame
// counted (there should be none). The random source is seeded so that the ten slots hold a police car, a
// row of drones, a thug, the pole wall and the flooded road (with the other traps); the Recast build of that
// level's navigation mesh, part of the load of a level with police, is also measured on its own: from
// nothing, and over the street's fixed part as the cache folder keeps it between builds and runs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/HouseAds.h"
#include "engine/navigation/NavMesh.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/runtime/SceneManager.h"
#include "engine/scene/Debug.h"
#include "engine/scene/Random.h"
#include "engine/scene/World.h"
#include "game/EnemyDrone.h"
#include "game/EnemyRobot.h"
#include "game/LevelManger.h"
#include "game/LevelNo.h"
#include "tests/support/AllocationCounter.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float k_dt = 1.0f / 60.0f;
constexpr int k_levelsWon = 10;
constexpr int k_settleFrames = 240; // past the level number's 3.4 s on screen
// Draws a police car, the drones, the thug, the pole wall and the flooded road among the ten.
constexpr int k_seed = 13;
// Draws ten slots with no police car: nothing needs the navigation mesh.
constexpr int k_seedWithoutPolice = 1;

// A settings folder of the benchmark's own with the stored number set, and the house ads the desktop game
// shows (the banner is up in every frame measured).
struct Street {
    fs::path data = fs::temp_directory_path() / ("kestmoor-bench-street-" + std::to_string(::getpid()));
    std::unique_ptr<engine::HouseAds> ads;
    engine::Host host;

    Street() {
        engine::Debug::SetEchoToStderr(false);
        fs::create_directories(data);
        engine::PlayerPrefs::SetDataDirectory(data.string());
        engine::PlayerPrefs::SetInt(k_levelNoKey, k_levelsWon);
        std::string error;
        ads = engine::HouseAds::Load("data/HouseAds.json", &error);
        if (!ads) std::fprintf(stderr, "%s\n", error.c_str());
    }
    ~Street() {
        engine::PlayerPrefs::SetDataDirectory("");
        std::error_code ec;
        fs::remove_all(data, ec);
    }

    // Loads the street and runs its first frame; the number of slots built, or -1 with the message.
    int Load(std::string& error, std::uint64_t seed = k_seed) {
        engine::Random::InitState(seed);
        LevelManger::lastRandomNumber = 0; // as at the start of a run: the same draw every time
        if (!engine::SceneManager::LoadSceneNow("street", &error)) return -1;
        host.Frame(k_dt);
        const LevelManger* level = host.world().FindObjectOfType<LevelManger>();
        return level ? int(level->builtRows().size()) : -1;
    }
    void CountPolice(benchmark::State& state) {
        std::vector<EnemyRobot*> robots;
        std::vector<EnemyDrone*> drones;
        host.world().FindObjectsOfType(robots);
        host.world().FindObjectsOfType(drones);
        state.counters["robots"] = double(robots.size());
        state.counters["drones"] = double(drones.size());
    }
};

// The argument is the seed: k_seed lays out a police car (whose robot needs the navigation mesh at once),
// k_seedWithoutPolice ten slots without one (no mesh is built). A fresh process's first load, the one a
// player waits for, is this benchmark run with one iteration in a new process each time:
//   for i in 1 2 3 4 5; do bench_StreetLevel --benchmark_filter=LoadAtTenWins/13 --benchmark_min_time=0.001;
//   done
void BM_StreetLoadAtTenWins(benchmark::State& state) {
    Street street;
    std::string error;
    Clock::duration loading{};
    int slots = 0;
    const auto seed = std::uint64_t(state.range(0));
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        slots = street.Load(error, seed);
        loading += Clock::now() - start;
        if (slots < 0) {
            state.SkipWithError(error.empty() ? "the street has no LevelManger" : error.c_str());
            return;
        }
    }
    const double ms = std::chrono::duration<double, std::milli>(loading).count();
    state.counters["ms_per_load"] = state.iterations() > 0 ? ms / double(state.iterations()) : 0.0;
    state.counters["slots"] = slots;
    state.counters["objects"] = double(street.host.world().objectCount());
    street.CountPolice(state);
}
BENCHMARK(BM_StreetLoadAtTenWins)->Arg(k_seed)->Arg(k_seedWithoutPolice)->Unit(benchmark::kMillisecond);

// The share of the load above that is the Recast build: the same level's mesh, dropped and built again.
// Argument 1: over the fixed part kept in the cache folder (as every load after the first); 0: from nothing
// (a cache folder of its own, emptied before each build).
void BM_StreetNavMeshBuildAtTenWins(benchmark::State& state) {
    const bool kept = state.range(0) != 0;
    const fs::path empty = fs::temp_directory_path() / ("kestmoor-bench-cache-" + std::to_string(::getpid()));
    const char* previous = std::getenv("XDG_CACHE_HOME");
    const std::string restore = previous ? previous : "";
    if (!kept) ::setenv("XDG_CACHE_HOME", empty.string().c_str(), 1);
    {
        Street street;
        std::string error;
        if (street.Load(error) != LevelManger::k_maxSlots) {
            state.SkipWithError(("the street did not build ten slots: " + error).c_str());
        } else {
            for (auto _ : state) {
                if (!kept) {
                    state.PauseTiming();
                    std::error_code ec;
                    fs::remove_all(empty, ec);
                    state.ResumeTiming();
                }
                street.host.NotifySceneUnloaded(); // drops the mesh, as a scene load does
                engine::NavMesh::EnsureBuilt();
            }
            state.counters["polygons"] = engine::NavMesh::polygonCount();
        }
    }
    std::error_code ec;
    fs::remove_all(empty, ec);
    if (previous)
        ::setenv("XDG_CACHE_HOME", restore.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
}
BENCHMARK(BM_StreetNavMeshBuildAtTenWins)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One measured frame, out of line so that an instruction profile can be limited to the frames measured:
// valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*MeasuredStreetFrame*' ...
[[gnu::noinline]] void MeasuredStreetFrame(engine::Host& host) {
    host.Frame(k_dt);
}

void BM_StreetFrameAtTenWins(benchmark::State& state) {
    Street street;
    std::string error;
    const int slots = street.Load(error);
    if (slots != LevelManger::k_maxSlots) {
        state.SkipWithError(("the street did not build ten slots: " + error).c_str());
        return;
    }
    for (int i = 0; i < k_settleFrames; ++i)
        street.host.Frame(k_dt);
    std::size_t allocations = 0;
    for (auto _ : state) {
        engine::test::AllocationCounter counter;
        MeasuredStreetFrame(street.host);
        allocations += counter.count();
    }
    state.counters["slots"] = slots;
    street.CountPolice(state);
    state.counters["allocations_per_frame"] =
        state.iterations() > 0 ? double(allocations) / double(state.iterations()) : 0.0;
}
BENCHMARK(BM_StreetFrameAtTenWins)->Unit(benchmark::kMicrosecond);
// The same frames for an instruction profile: a fixed number of them, so that two builds' profiles cover the
// very same frames of the run (the timed one above stops after a time, a different count on each build):
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*MeasuredStreetFrame*'
//     bench_StreetLevel --benchmark_filter=FrameAtTenWins/iterations
BENCHMARK(BM_StreetFrameAtTenWins)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace
