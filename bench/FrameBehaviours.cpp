// What the host loop itself costs per behaviour: 1,000 objects, each with a behaviour whose Update,
// LateUpdate and FixedUpdate do nothing, so the time is the frame's dispatch and bookkeeping alone. Also
// counts heap allocations in steady-state frames, which must be none.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/runtime/Host.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

// The hooks are defined out of line and never inlined, so each call is a real virtual call into a real
// function body. The host calls them through Behaviour* from the engine's shared library, which cannot see
// this class, so nothing can devirtualise or drop them.
class EmptyHooks : public Behaviour {
public:
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
};
[[gnu::noinline]] void EmptyHooks::Update() {}
[[gnu::noinline]] void EmptyHooks::LateUpdate() {}
[[gnu::noinline]] void EmptyHooks::FixedUpdate() {}

constexpr int k_behaviours = 1000;
constexpr int k_warmUpFrames = 10;
constexpr int k_countedFrames = 100;
constexpr float k_dt = 1.0f / 60;

void Populate(Host& host) {
    for (int i = 0; i < k_behaviours; ++i)
        host.world().CreateGameObject("Empty").AddComponent<EmptyHooks>();
}

void BM_Frame(benchmark::State& state) {
    Host host;
    Populate(host);
    for (int i = 0; i < k_warmUpFrames; ++i)
        host.Frame(k_dt); // the first frame runs every Start

    double allocationsPerFrame = 0;
    {
        test::AllocationCounter counter;
        for (int i = 0; i < k_countedFrames; ++i)
            host.Frame(k_dt);
        allocationsPerFrame = double(counter.count()) / k_countedFrames;
    }

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        host.Frame(k_dt);
    const auto elapsed = std::chrono::steady_clock::now() - start;

    state.counters["ns_per_behaviour"] = std::chrono::duration<double, std::nano>(elapsed).count() /
                                         (double(state.iterations()) * k_behaviours);
    state.counters["allocs_per_frame"] = allocationsPerFrame;
}
BENCHMARK(BM_Frame);

} // namespace
} // namespace engine
