// What the host loop itself costs per behaviour: 1,000 objects, each with a behaviour whose Update,
// LateUpdate and FixedUpdate do nothing, so the time is the frame's dispatch and bookkeeping alone. Also
// counts heap allocations in steady-state frames, which must be none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "engine/runtime/Host.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<std::size_t> g_allocations{0};

void* Allocate(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(align);
    return std::aligned_alloc(a, (size + a - 1) / a * a); // aligned_alloc wants a multiple of the alignment
}
} // namespace

// Never inlined: GCC, seeing a free() inlined next to the matching operator new, reports a mismatch that is
// not there.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = AllocateAligned(size, align)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t align) {
    if (void* p = AllocateAligned(size, align)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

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

    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < k_countedFrames; ++i)
        host.Frame(k_dt);
    g_counting = false;
    const double allocationsPerFrame = double(g_allocations.load()) / k_countedFrames;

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

BENCHMARK_MAIN();
