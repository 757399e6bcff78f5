// Frames per second of the showcase with 1,000 more lit primitives at 1280x720, drawn by the real renderer
// on whatever GL the machine has (Mesa's llvmpipe here, through SDL's offscreen driver), each frame waited
// for until the GPU is done; and the heap allocations per frame ("allocs/frame", which must stay 0).
#include <cstdlib>

#include <benchmark/benchmark.h>

#include "bench/RenderBenchScene.h"
#include "engine/input/InputSystem.h"
#include "engine/render/FrameStats.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/UISystem.h"
#include "tests/support/AllocationCounter.h"

namespace {

void BM_ShowcaseFrame(benchmark::State& state, engine::GraphicsApi api, bool shadows) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::WindowOptions o;
    o.hidden = true;
    o.api = api;
    std::string error;
    auto window = engine::Window::Open(o, &error);
    if (!window) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    std::vector<std::unique_ptr<engine::Material>> materials;
    engine::Host host;
    engine::UISystem ui(host);
    engine::Renderer renderer(host, *window);
    if (!bench::BuildBusyShowcase(host, materials)) {
        state.SkipWithError("the showcase does not load");
        return;
    }
    if (!shadows)
        if (auto* sun = host.world().FindObjectOfType<engine::Light>()) sun->shadows = false;
    for (int i = 0; i < 5; ++i)
        host.Frame(1.0f / 60); // shader variants and buffers settle
    window->WaitForGpu();

    long long frames = 0;
    std::size_t allocations = 0;
    for (auto _ : state) {
        {
            engine::test::AllocationCounter counter;
            host.Frame(1.0f / 60);
            allocations += counter.count();
        }
        window->WaitForGpu();
        ++frames;
    }
    const engine::FrameDrawStats& d = engine::FrameStats::draw();
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["allocs/frame"] = double(allocations) / double(frames ? frames : 1);
    state.counters["objects"] = double(d.instances);
    state.counters["draw calls"] = double(d.drawCalls);
    state.counters["triangles"] = double(d.triangles);
    state.counters["cpu ms"] = double(d.cpuMilliseconds);
    state.SetLabel(window->rendererName() + ", " + window->versionString());
}

BENCHMARK_CAPTURE(BM_ShowcaseFrame, gl33, engine::GraphicsApi::OpenGL33, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ShowcaseFrame, gles30, engine::GraphicsApi::GLES30, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// What the sun's shadow map costs, by difference.
BENCHMARK_CAPTURE(BM_ShowcaseFrame, gl33_no_shadows, engine::GraphicsApi::OpenGL33, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
