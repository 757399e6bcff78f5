// Scene loading at the size of a large level: 5,000 objects in groups of ten under a parent, each with two
// components whose fields reference other objects and components of the file. Measures the loader's build
// alone (JSON already parsed), parse and build together, and a whole scene switch through the scene manager
// (read, build aside, unload the old scene, adopt and wake the new one).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/runtime/Host.h"
#include "engine/runtime/SceneManager.h"

namespace engine {
namespace {

class BenchProp : public Behaviour {
public:
    float weight = 1.0f;
    Vector3 offset;
    Ref<Transform> anchor;
    Ref<BenchProp> partner;
};

class BenchLabel : public Behaviour {
public:
    int rank = 0;
    std::string label;
};

// The two types the scene text names, registered once with it.
void RegisterBenchTypes() {
    Register<BenchProp>("BenchProp")
        .Field("weight", &BenchProp::weight)
        .Field("offset", &BenchProp::offset)
        .Field("anchor", &BenchProp::anchor)
        .Field("partner", &BenchProp::partner);
    Register<BenchLabel>("BenchLabel").Field("rank", &BenchLabel::rank).Field("label", &BenchLabel::label);
}

constexpr int k_objects = 5000;
constexpr int k_groupSize = 10;           // one parent, nine children
constexpr int k_componentIdBase = 100000; // component ids, clear of the object ids 1..k_objects

std::string SceneText() {
    std::string s = "{\"objects\": [\n";
    char buf[512];
    for (int id = 1; id <= k_objects; ++id) {
        const bool parent = (id - 1) % k_groupSize == 0;
        std::string children;
        if (parent) {
            children = ", \"children\": [";
            for (int c = id + 1; c < id + k_groupSize && c <= k_objects; ++c)
                children += std::to_string(c) + (c + 1 < id + k_groupSize && c < k_objects ? ", " : "");
            children += "]";
        }
        const int anchor = 1 + (id * 7919) % k_objects; // scattered over the whole file, forward and back
        const int partner = k_componentIdBase + 1 + (id * 104729) % k_objects;
        std::snprintf(buf, sizeof buf,
                      "{\"id\": %d, \"name\": \"Prop %d\", \"layer\": %d, "
                      "\"transform\": {\"position\": [%d, 0.5, %d], \"rotation\": [0, %d, 0]}%s, "
                      "\"components\": [{\"type\": \"BenchProp\", \"id\": %d, \"weight\": %d.5, "
                      "\"offset\": [0, 1, %d], \"anchor\": %d, \"partner\": %d}, "
                      "{\"type\": \"BenchLabel\", \"rank\": %d, \"label\": \"prop number %d\"}]}%s\n",
                      id, id, id % 32, id % 100, id / 100, id % 360, children.c_str(), k_componentIdBase + id,
                      id % 10, id % 5, anchor, partner, id, id, id < k_objects ? "," : "");
        s += buf;
    }
    s += "]}\n";
    return s;
}

const std::string& Text() {
    static const std::string text = [] {
        RegisterBenchTypes();
        return SceneText();
    }();
    return text;
}

using Clock = std::chrono::steady_clock;

// Milliseconds of loading per load, from the time spent inside the loads alone.
double MillisecondsPerLoad(Clock::duration loading, benchmark::IterationCount iterations) {
    const double ms = std::chrono::duration<double, std::milli>(loading).count();
    return iterations > 0 ? ms / double(iterations) : 0.0;
}

void BM_BuildParsed(benchmark::State& state) {
    Json doc;
    ReadContext parseCtx("bench.json");
    if (!SceneLoader::Parse(Text(), doc, parseCtx)) {
        state.SkipWithError(parseCtx.error().c_str());
        return;
    }
    Clock::duration loading{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        ReadContext ctx("bench.json");
        std::unique_ptr<World> world = SceneLoader::Build(doc, ctx);
        loading += Clock::now() - start;
        if (!world) {
            state.SkipWithError(ctx.error().c_str());
            break;
        }
        benchmark::DoNotOptimize(world.get());
        state.PauseTiming(); // tearing the staging world down is not part of a load
        world.reset();
        state.ResumeTiming();
    }
    state.counters["ms_per_load"] = MillisecondsPerLoad(loading, state.iterations());
}
BENCHMARK(BM_BuildParsed)->Unit(benchmark::kMillisecond);

void BM_ParseAndBuild(benchmark::State& state) {
    const std::string& text = Text();
    Clock::duration loading{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        std::unique_ptr<World> world;
        std::string error;
        {
            ReadContext ctx("bench.json");
            Json doc; // freed inside the measured time, as a load from a file frees it
            world = SceneLoader::Parse(text, doc, ctx) ? SceneLoader::Build(doc, ctx) : nullptr;
            if (!world) error = ctx.error();
        }
        loading += Clock::now() - start;
        if (!world) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(world.get());
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["ms_per_load"] = MillisecondsPerLoad(loading, state.iterations());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_ParseAndBuild)->Unit(benchmark::kMillisecond);

// Every iteration switches to the same 5,000-object scene again, so each one also unloads the previous copy:
// the cost of a real scene switch, file reading included.
void BM_LoadSceneNow(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path file =
        fs::temp_directory_path() / ("kestmoor-bench-scene-" + std::to_string(::getpid()) + ".json");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << Text();
    }
    Clock::duration loading{};
    {
        Host host;
        std::string error;
        if (!SceneManager::LoadSceneNow(file.string(), &error)) state.SkipWithError(error.c_str());
        for (auto _ : state) {
            const Clock::time_point start = Clock::now();
            const bool loaded = SceneManager::LoadSceneNow(file.string(), &error);
            loading += Clock::now() - start;
            if (!loaded) {
                state.SkipWithError(error.c_str());
                break;
            }
        }
        state.counters["objects"] = double(host.world().objectCount());
    }
    state.counters["ms_per_load"] = MillisecondsPerLoad(loading, state.iterations());
    fs::remove(file);
}
BENCHMARK(BM_LoadSceneNow)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace engine
